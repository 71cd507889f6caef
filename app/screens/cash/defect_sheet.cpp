/*
 * Builds the write-off form for a spoiled product and sends it. showDefect() loads the products
 * and opens the sheet; typing in the search rebuilds the rows, and a tap on a row stores the
 * product's id in _chosen. That id, not the rows, is the source of truth: the row marks, the loss
 * text and the draft are all worked out from it. save() gathers the draft, checks it, and posts it
 * under the current _clientId.
 */
#include "screens/cash/defect_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/errors.h"
#include "core/data/cash_adjust.h"
#include "core/formats.h"
#include "widgets/goods_parts.h"
#include "screens/cash/adjust_send.h"
#include "widgets/clear_layout.h"
#include "widgets/doc_field.h"
#include "widgets/form_fields.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/stepper.h"
#include "widgets/text_style.h"
#include "widgets/toast.h"

namespace {

// One product of the list: the name, and at the right in grey what one
// costs the club (or sells for, when no cost is set). Checked when chosen.
class DefectRow : public QAbstractButton {
public:
    explicit DefectRow(const Product &p, QWidget *parent = nullptr) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("dfp_%1").arg(p.id));
        setCheckable(true);
        // Rows do not uncheck each other by themselves; DefectSheet::choose() sets the mark of
        // each row from the chosen id.
        setAutoExclusive(false);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the row when the mouse enters or leaves, which the underMouse() branch
        // of paintEvent() relies on.
        setAttribute(Qt::WA_Hover);
        setAccessibleName(p.name);
        // Not the button's text: an "&" in a name would make a shortcut.
        _name = p.name;
        // With a cost of 300 and a price of 500 the row shows the cost, 300, with its prefix; with
        // a cost of 0 it shows the bare price, 500.
        _side = p.cost > 0 ? QStringLiteral("себест. ") + money(p.cost) : money(p.price);
        setToolTip(p.name);
        setAccessibleDescription(_side);
    }
    QString side() const { return _side; }
    QSize sizeHint() const override { return {200, 40}; }
    QSize minimumSizeHint() const override { return {80, 40}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (isChecked()) {
            p.setPen(QPen(Tl::deepBronze, 1));
            p.setBrush(Tl::chipSelected);
            p.drawRoundedRect(box, Tl::radius, Tl::radius);
        } else if (underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Tl::pressHighlight);
            p.drawRoundedRect(box, Tl::radius, Tl::radius);
        }
        const QRect inner = rect().adjusted(Tl::Gap::line, 0, -Tl::Gap::line, 0);
        const QFont sideFont = Tl::Text::note.font();
        const int sideWidth = QFontMetrics(sideFont).horizontalAdvance(_side);
        p.setFont(sideFont);
        p.setPen(Tl::muted);
        p.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, _side);
        const QFont nameFont = Tl::Text::body.font();
        p.setFont(nameFont);
        p.setPen(isChecked() ? Tl::lightBronze : Tl::text);
        // The side text gets its full width first and the name takes what is left: with 300 px
        // inside and a side text of 90, that is 210 less the gap. A longer name is cut with an
        // ellipsis, and the tooltip has it whole. qMax keeps the width from going negative in a
        // very narrow row.
        const int nameWidth = qMax(0, inner.width() - sideWidth - Tl::Gap::head);
        const QString name = QFontMetrics(nameFont).elidedText(_name, Qt::ElideRight, nameWidth);
        p.drawText(QRect(inner.left(), inner.top(), nameWidth, inner.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   name);
    }

private:
    QString _name;
    QString _side;
};

} // namespace

// The list must not be empty: the constructor takes its first entry as the starting reason.
const QStringList &DefectSheet::reasons() { return defectReasons(); }

QList<Product> DefectSheet::shown(const QList<Product> &products, const QString &search)
{
    return searchProducts(products, search, kMaxRows);
}

// The loss is counted at cost, not at the selling price: a cost of 300 and a count of 3 give 900.
// A product without a cost gets words instead of a sum, even if it has a price.
QString DefectSheet::lossText(const std::optional<Product> &chosen, int count)
{
    if (!chosen)
        return QStringLiteral("—");
    if (chosen->cost > 0)
        return QStringLiteral("потеря ") + money(chosen->cost * count);
    return QStringLiteral("себестоимость не задана");
}

DefectSheet::DefectSheet(QList<Product> products, QWidget *context, QWidget *parent)
    : SheetForm(QStringLiteral("⚠️ Брак"), QStringLiteral("Записать брак"), parent), _products(std::move(products)),
      _context(context), _clientId(newClientId()), _reason(reasons().first())
{
    setObjectName(QStringLiteral("defectSheet"));
    setSubtitle(QStringLiteral("Испорченный товар — без денег, только запись в журнале смены"));
    setDanger(true);

    _searchField = goodsSearch(QStringLiteral("dfSearch"), true);
    connect(_searchField, &QLineEdit::textChanged, this, &DefectSheet::setSearch);
    // No product chosen sends the cursor to the search.
    addField(_searchField, QStringLiteral("product"));

    // Shrink-wrapped up to its cap, then it scrolls.
    _list = new QScrollArea;
    _list->setObjectName(QStringLiteral("dfList"));
    _list->setFrameShape(QFrame::NoFrame);
    // The rows take the list's width, so their right-hand text stays in view without a horizontal
    // scroll bar.
    _list->setWidgetResizable(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _rows = new QWidget;
    _rowsLayout = new QVBoxLayout(_rows);
    _rowsLayout->setContentsMargins(0, 0, Tl::Gap::tight, 0);
    _rowsLayout->setSpacing(Tl::Gap::hair);
    _list->setWidget(_rows);
    _list->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget(), which turns the background fill of its widget on.
    _rows->setAutoFillBackground(false);
    addField(_list);

    auto *countRow = new QWidget;
    auto *row = plainRow(countRow, Tl::Gap::item);
    row->addWidget(textLabel(QStringLiteral("Сколько, шт"), Tl::Text::body));
    _count = new Stepper(1, {.minusKey = QStringLiteral("dfMinus"), .plusKey = QStringLiteral("dfPlus"),
                             .min = 1, .max = 99, .bold = true});
    _count->setObjectName(QStringLiteral("dfCount"));
    connect(_count, &Stepper::stepped, this, &DefectSheet::showLoss);
    row->addWidget(_count);
    row->addStretch(1);
    _loss = textLabel(QString(), Tl::Text::mutedLabel, {.align = Qt::AlignRight | Qt::AlignVCenter});
    _loss->setObjectName(QStringLiteral("dfLoss"));
    row->addWidget(_loss);
    addField(countRow);

    addField(new FieldLabel(QStringLiteral("Причина")));
    PickChips::Options options;
    for (const QString &r : reasons())
        options.append({r, r});
    // Starts with the same reason that _reason was given above, so the marked chip and the draft
    // agree before anything is tapped.
    _reasons = new PickChips(options, _reason);
    _reasons->setObjectName(QStringLiteral("dfWhy"));
    connect(_reasons, &PickChips::picked, this, [this](const QVariant &v) { _reason = v.toString(); });
    addField(_reasons);

    _note = new HintField(QStringLiteral("Комментарий"), QStringLiteral("Например: вздутая упаковка, ПК 12"),
                          QStringLiteral("dfNote"));
    addField(_note, QStringLiteral("note"));

    _doc = new DocField(QStringLiteral("📎 Фото или файл брака — по желанию"), QStringLiteral("dfDoc"));
    addField(_doc);

    addField(hintLabel(QStringLiteral("Деньги в кассе не меняются. Остаток товара спишите и в Langame.")));

    // These two calls set the first state and use the list, the stepper and the loss label, so
    // they must stay below the creation of all three.
    fillList();
    showLoss();
    setOnSubmit([this] { return save(); });
}

int DefectSheet::count() const { return _count->value(); }

// Looks through all loaded products, not the rows shown now, so a choice that a later search hides
// still counts for the loss and for save(). Gives none for no id or an id that is not in the list.
std::optional<Product> DefectSheet::product(std::optional<qint64> id) const
{
    if (id)
        for (const Product &p : _products)
            if (p.id == *id)
                return p;
    return std::nullopt;
}

void DefectSheet::setSearch(const QString &text)
{
    if (text == _search)
        return;
    _search = text;
    fillList();
}

void DefectSheet::choose(qint64 id)
{
    _chosen = id;
    // A click has already toggled the tapped row by the time this runs. Setting every row from the
    // id unchecks the previous one and checks the tapped one again if the click had just unchecked
    // it. setChecked() does not emit clicked, so this does not call itself.
    for (auto *row : _rows->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
        row->setChecked(row->objectName() == QStringLiteral("dfp_%1").arg(id));
    showLoss();
}

void DefectSheet::fillList()
{
    clearLayout(_rowsLayout);
    for (const Product &p : shown(_products, _search)) {
        auto *row = new DefectRow(p);
        // With nothing chosen the empty optional equals no id, so no row is marked. A chosen
        // product gets its mark back when a search brings it into view again.
        row->setChecked(_chosen == p.id);
        const qint64 id = p.id;
        // A tap on the chosen row keeps it chosen.
        connect(row, &QAbstractButton::clicked, this, [this, id] { choose(id); });
        _rowsLayout->addWidget(row);
        // Shown now, not by the layout's queued show: the height below
        // counts only shown rows.
        row->show();
    }
    // Makes the layout take in the new rows at once, so that the size hint read next is up to
    // date.
    _rowsLayout->activate();
    // Each row asks for 40 px, so six rows need at least 240 and already scroll under the 220 cap.
    _list->setFixedHeight(qMin(_rows->sizeHint().height(), kMaxListHeight));
    // A search that finds nothing hides the list instead of leaving an empty strip.
    _list->setVisible(_rowsLayout->count() > 0);
}

void DefectSheet::showLoss()
{
    _loss->setText(lossText(product(_chosen), count()));
}

QCoro::Task<std::optional<Refusal>> DefectSheet::save()
{
    DefectDraft draft;
    draft.product = product(_chosen);
    draft.qty = count();
    draft.why = _reason;
    draft.note = _note->text();
    draft.doc = _doc->doc();
    // A refused draft ends here: nothing is sent and the clientId stays.
    if (auto refused = defectCheck(draft))
        co_return refused;
    // The sheet may be destroyed while the send is awaited. The posting below therefore holds
    // copies of the id and the draft, and the sheet is touched afterwards through this pointer
    // alone.
    const QPointer<DefectSheet> self(this);
    // Throws on failure: the form shows it and keeps this clientId.
    const auto posting = [clientId = _clientId, draft] { return postAdjust(clientId, draft); };
    co_await sendAdjust(_context, posting, defectHint(draft));
    // Reached after a success only, since a failure leaves by exception above. The next write from
    // this sheet is a new one and needs its own id.
    if (self)
        _clientId = newClientId();
    co_return std::nullopt;
}

QCoro::Task<> showDefect(QWidget *context)
{
    // The page may go away while the products load; the pointer turns null then and no sheet is
    // made.
    const QPointer<QWidget> page(context);
    auto products = co_await productsForForm(context);
    if (!products || !page)
        co_return;
    co_await showSheet(page, new DefectSheet(std::move(*products), page));
}
