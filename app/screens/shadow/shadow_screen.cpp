/*
 * Shows the result of a comparison of shifts as a pushed page. ShadowEntry registers how to open
 * it when the program starts; the page's AsyncView then takes a ShadowPayload from
 * shadowProvider() and hands it to the static build, which makes the summary card and the list of
 * ShadowRowCard. The refresh button and F5 both go through load(), which only invalidates the
 * provider, so new figures reach the page through the view rather than from a direct call to
 * build.
 */
#include "screens/shadow/shadow_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/theme.h"
#include "screens/section.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/form_steps.h"
#include "widgets/icons.h"
#include "widgets/kit_page.h"
#include "widgets/lazy_grid.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"

namespace {

// The account menu and the account panel push the page by this key.
struct ShadowEntry {
    ShadowEntry()
    {
        // The constructor of the global shadowEntry runs this during static initialization, so no
        // other code has to call it.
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
        // The 28 px widget leaves a 24 px circle: the 2 px pen reaches 1 px outside the box and
        // would be cut off without the inset. The tick gets the 16 px left after another 4 on each
        // side.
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
    // The amount needs a value that is not zero: a row with no diff, or with a diff of 0, ends
    // after the texts. This test is separate from matches(), which picks the mark.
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
    // The first two lines stand even at zero, the others only above zero: 12 checked, 10 same, 2
    // different and 0 errors give three lines. build picks the colours by the opening words, so a
    // change of wording here must be made there too.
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
    auto *column = plainColumn(body, Tl::Gap::line);

    column->addLayout(refreshRow(QStringLiteral("shadowRefresh"), [this] { load(); }));

    _view = AsyncView::make<ShadowPayload>(&shadowProvider(), &ShadowScreen::build);
    _view->setLook(AsyncView::Look::Block);
    _view->setErrorKey(QStringLiteral("shadowError"));
    // A failure goes before any earlier data: the owner must not read old
    // figures as the answer to the check asked for.
    _view->setFailureFirst(true);
    _view->setPlaceholder([] {
        auto *holder = new QWidget;
        auto *row = new QHBoxLayout(holder);
        row->setContentsMargins(0, Tl::Gap::block, 0, 0);
        auto *spinner = new Spinner(28, Tl::bronze);
        spinner->setObjectName(QStringLiteral("shadowLoading"));
        row->addWidget(spinner, 0, Qt::AlignHCenter);
        return holder;
    });
    column->addWidget(_view);
    column->addStretch(1);
    setBody(body);

    readAgainOnF5(this, [this] { load(); });
}

// Through loading, the data kept beside it: a failure shown clears at once.
void ShadowScreen::load() { shadowProvider().invalidate(); }

QWidget *ShadowScreen::build(const ShadowPayload &d)
{
    auto *data = new QWidget;
    auto *dataColumn = plainColumn(data, Tl::Gap::line);
    auto *card = new TlCard;
    card->setObjectName(QStringLiteral("shadowSummary"));
    card->setHighlight(true);
    card->setPadding(Tl::Gap::tabs);
    auto *summary = new QVBoxLayout;
    summary->setSpacing(Tl::Gap::note);
    const QStringList lines = summaryLines(d);
    for (int i = 0; i < lines.size(); ++i) {
        const QString &l = lines.at(i);
        // Only the first line is styled by position. The rest go by prefix because the optional
        // lines shift: the errors line is at index 2 when nothing differs and at 3 otherwise. It
        // matches no prefix and so turns amber.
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
        summary->addWidget(label);
    }
    card->body()->addLayout(summary);
    card->body()->addWidget(hintLabel(QStringLiteral("Сравнивается «должно быть в кассе»: что насчитала касса при "
                                                     "закрытии смены и что насчитала Tillora 2.0 по тем же операциям.")));
    dataColumn->addWidget(card);
    auto *rows = new LazyGrid(1, 280, Tl::Gap::item);
    rows->setObjectName(QStringLiteral("shadowRows"));
    // d is a reference, so the list is copied and the copy captured by value: a factory called
    // after build has returned must not reach into the payload.
    const QList<ShadowRow> list = d.rows;
    rows->setCards(int(list.size()), [list](int i) -> QWidget * { return new ShadowRowCard(list.at(i)); });
    dataColumn->addWidget(rows);
    return data;
}
