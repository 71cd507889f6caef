#include "screens/cash/product_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/formats.h"
#include "widgets/clear_layout.h"
#include "widgets/stepper.h"
#include "widgets/text_style.h"

namespace {
class PickerRow : public QWidget {
public:
    PickerRow(const Product &product, PickedGoods *picked, ProductPicker *picker)
    {
        setObjectName(QStringLiteral("takeRow_%1").arg(product.id));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, Tl::Gap::hair, 0, Tl::Gap::hair);
        row->setSpacing(Tl::Gap::item);
        _name = textLabel(product.name + QStringLiteral(" · ") + money(product.price), Tl::Text::label);
        _name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        _name->setMinimumWidth(60);
        _name->setToolTip(product.name);
        _step = new Stepper(picked->count(product.id),
                            {.minusKey = QStringLiteral("takeMinus_%1").arg(product.id),
                             .plusKey = QStringLiteral("takePlus_%1").arg(product.id)});
        row->addWidget(_name, 1);
        row->addWidget(_step);
        paintPicked(picked->count(product.id) > 0);
        const qint64 id = product.id;
        connect(_step, &Stepper::stepped, this, [this, id, picked, picker](int, int delta) {
            if (delta > 0)
                picked->add(id);
            else
                picked->take(id);
            _step->setValue(picked->count(id));
            paintPicked(picked->count(id) > 0);
            Q_EMIT picker->changed();
        });
    }

private:
    void paintPicked(bool on)
    {
        TextStyle style = Tl::Text::label;
        if (on)
            style.color = Tl::bronze;
        setTextStyle(_name, style);
    }

    QLabel *_name;
    Stepper *_step;
};
} // namespace

ProductPicker::ProductPicker(QList<Product> products, PickedGoods *picked, QWidget *parent)
    : QWidget(parent), _products(std::move(products)), _picked(picked)
{
    setObjectName(QStringLiteral("productPicker"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea;
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _rows = new QWidget;
    _rows->setAutoFillBackground(false);
    _rowsLayout = new QVBoxLayout(_rows);
    _rowsLayout->setContentsMargins(0, 0, Tl::Gap::tight, 0);
    _rowsLayout->setSpacing(0);
    _scroll->setWidget(_rows);
    _scroll->viewport()->setAutoFillBackground(false);
    _rows->setAutoFillBackground(false);
    outer->addWidget(_scroll);
    rebuild();
}

QList<Product> ProductPicker::shown(const QList<Product> &products, const QString &search)
{
    const QString needle = search.toLower();
    QList<Product> out;
    for (const Product &p : products) {
        if (p.price <= 0 || !p.name.toLower().contains(needle))
            continue;
        out << p;
        if (out.size() == kMaxRows)
            break;
    }
    return out;
}

QList<qint64> ProductPicker::shownIds() const { return _shown; }

void ProductPicker::setSearch(const QString &text)
{
    if (text == _search)
        return;
    _search = text;
    rebuild();
}

void ProductPicker::rebuild()
{
    clearLayout(_rowsLayout);
    _shown.clear();
    for (const Product &p : shown(_products, _search)) {
        auto *row = new PickerRow(p, _picked, this);
        _rowsLayout->addWidget(row);
        // A row added to a shown list stays hidden until a queued show, and
        // the height below would leave it out: show it now.
        row->show();
        _shown << p.id;
    }
    fitHeight();
}

void ProductPicker::fitHeight()
{
    // Shrink-wrapped up to the cap, then it scrolls.
    _rowsLayout->activate();
    const int content = _rows->sizeHint().height();
    _scroll->setFixedHeight(qMin(content, kMaxHeight));
}
