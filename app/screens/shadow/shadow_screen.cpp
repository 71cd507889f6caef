#include "screens/shadow/shadow_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/theme.h"
#include "screens/section.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/icons.h"
#include "widgets/clear_layout.h"
#include "widgets/lazy_grid.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"

namespace {

// The account menu and the account panel push the page by this key.
struct ShadowEntry {
    ShadowEntry()
    {
        registerPlacedAction(PlacedActionKey::Shadow, [](QWidget *context) {
            if (context)
                new ShadowScreen(context);
        });
    }
} const shadowEntry;

// A tick in a green circle for a shift that agrees, an exclamation mark in
// a red one otherwise.
class ShadowMark : public QWidget {
public:
    explicit ShadowMark(bool ok) : _ok(ok) { setFixedSize(28, 28); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = _ok ? Tl::green : Tl::red;
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        p.setPen(QPen(c, 2));
        p.setBrush(Tl::alphaF(c, 0.12));
        p.drawEllipse(box);
        if (_ok) {
            paintKitIcon(p, box.adjusted(4, 4, -4, -4), QStringLiteral("check"), c);
            return;
        }
        p.setPen(c);
        p.setFont(Tl::Text::bodyBold.font());
        p.drawText(box, Qt::AlignCenter, QStringLiteral("!"));
    }

private:
    bool _ok;
};

} // namespace

ShadowRowCard::ShadowRowCard(const ShadowRow &row, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("shadowRow_") + row.number);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new TlCard;
    card->setPadding(QMargins(Tl::Gap::block, Tl::Gap::line, Tl::Gap::block, Tl::Gap::line));
    auto *line = new QHBoxLayout;
    line->setSpacing(Tl::Gap::line);
    auto *mark = new ShadowMark(row.matches());
    mark->setObjectName(row.matches() ? QStringLiteral("shadowOk") : QStringLiteral("shadowBad"));
    line->addWidget(mark, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(Tl::Gap::hair);
    auto *title = textLabel(row.title(), Tl::Text::bodyBold, {.wrap = true});
    title->setObjectName(QStringLiteral("shadowTitle"));
    texts->addWidget(title);
    auto *detail = hintLabel(row.detail());
    detail->setObjectName(QStringLiteral("shadowDetail"));
    texts->addWidget(detail);
    line->addLayout(texts, 1);
    if (row.diff && *row.diff != 0) {
        auto *diff = textLabel(money(*row.diff), Tl::Text::bodyBold.withColor(Tl::red));
        diff->setObjectName(QStringLiteral("shadowDiff"));
        line->addWidget(diff, 0, Qt::AlignVCenter);
    }
    card->body()->addLayout(line);
    outer->addWidget(card);
}

QStringList ShadowScreen::summaryLines(const ShadowPayload &d)
{
    QStringList out{QStringLiteral("Проверено смен: ") + QString::number(d.checked),
                    QStringLiteral("Совпало до тенге: ") + QString::number(d.same)};
    if (d.different > 0)
        out << QStringLiteral("Расходится: ") + QString::number(d.different);
    if (d.errors > 0)
        out << QStringLiteral("Не посчиталось: ") + QString::number(d.errors);
    return out;
}

ShadowScreen::ShadowScreen(QWidget *context)
    : PushedPage(context, QStringLiteral("Сверка с текущей Tillora"), QStringLiteral("shadowScreen"))
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Tl::Gap::line);

    auto *head = new QHBoxLayout;
    head->addStretch(1);
    BtnLook text;
    text.text = true;
    text.icon = QStringLiteral("refresh");
    auto *refresh = new Btn(QStringLiteral("Обновить"), [this] { load(); }, text);
    refresh->setObjectName(QStringLiteral("shadowRefresh"));
    head->addWidget(refresh);
    column->addLayout(head);

    _error = new QWidget;
    auto *errorColumn = new QVBoxLayout(_error);
    errorColumn->setContentsMargins(0, 0, 0, 0);
    errorColumn->setSpacing(Tl::Gap::item);
    _errorText = textLabel(QString(), Tl::Text::body.withColor(Tl::red), {.wrap = true});
    _errorText->setObjectName(QStringLiteral("shadowError"));
    errorColumn->addWidget(_errorText);
    auto *retry = new Btn(QStringLiteral("Повторить"), [this] { load(); }, text);
    retry->setObjectName(QStringLiteral("shadowRetry"));
    errorColumn->addWidget(retry, 0, Qt::AlignLeft);
    column->addWidget(_error);

    _spinner = new Spinner(28, Tl::bronze);
    _spinner->setObjectName(QStringLiteral("shadowLoading"));
    column->addWidget(_spinner, 0, Qt::AlignHCenter);

    _data = new QWidget;
    auto *dataColumn = new QVBoxLayout(_data);
    dataColumn->setContentsMargins(0, 0, 0, 0);
    dataColumn->setSpacing(Tl::Gap::line);
    _card = new TlCard;
    _card->setObjectName(QStringLiteral("shadowSummary"));
    _card->setHighlight(true);
    _card->setPadding(Tl::Gap::tabs);
    _summary = new QVBoxLayout;
    _summary->setSpacing(Tl::Gap::note);
    _card->body()->addLayout(_summary);
    _card->body()->addWidget(hintLabel(QStringLiteral("Сравнивается «должно быть в кассе»: что насчитала касса при "
                                                      "закрытии смены и что насчитала Tillora 2.0 по тем же операциям.")));
    dataColumn->addWidget(_card);
    _rows = new LazyGrid(1, 280, Tl::Gap::item);
    _rows->setObjectName(QStringLiteral("shadowRows"));
    dataColumn->addWidget(_rows);
    column->addWidget(_data);
    setBody(body);

    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [this] { load(); });

    shadowProvider().watch(this, [this] { sync(); });
    sync();
}

void ShadowScreen::load() { shadowProvider().refresh(); }

void ShadowScreen::sync()
{
    Provider<ShadowPayload> &p = shadowProvider();
    const AsyncView::State state = AsyncView::stateFailureFirst(p);
    const bool failed = state == AsyncView::State::Error;
    _error->setVisible(failed);
    if (failed)
        _errorText->setText(p.errorText());
    const bool data = state == AsyncView::State::Data;
    _spinner->setVisible(state == AsyncView::State::Loading);
    _data->setVisible(data);
    if (data && (!_shown || !(*_shown == *p.value())))
        setData(*p.value());
}

void ShadowScreen::setData(const ShadowPayload &d)
{
    _shown = d;
    clearLayout(_summary);
    const QStringList lines = summaryLines(d);
    for (int i = 0; i < lines.size(); ++i) {
        const QString &l = lines.at(i);
        TextStyle style = Tl::Text::note;
        if (i == 0)
            style = Tl::Text::lead;
        else if (l.startsWith(QStringLiteral("Совпало")))
            style = Tl::Text::bodyStrong.withColor(Tl::green);
        else if (l.startsWith(QStringLiteral("Расходится")))
            style = Tl::Text::bodyStrong.withColor(Tl::red);
        else
            style = Tl::Text::bodyStrong.withColor(Tl::amber);
        auto *label = textLabel(l, style, {.wrap = true});
        label->setObjectName(QStringLiteral("shadowLine%1").arg(i));
        _summary->addWidget(label);
    }
    const QList<ShadowRow> rows = d.rows;
    _rows->setCards(int(rows.size()), [rows](int i) -> QWidget * { return new ShadowRowCard(rows.at(i)); });
}
