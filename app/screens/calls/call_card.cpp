/*
 * Draws one call as a toned card and posts the answer given on it. The status decides the tone,
 * the closing line and the buttons: a fresh call offers «Иду» and «Готово», one in progress just
 * «Готово», a finished one neither. A press goes through answer() into the coroutine that posts
 * the mark; the card does not change its own status afterwards.
 */
#include "screens/calls/call_card.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

#include "core/formats.h"
#include "core/run_reported.h"
#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/button_styles.h"
#include "widgets/on_screen.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/write_run.h"

namespace {

// A failure is a toast of its text; the card stays until the next read.
QCoro::Task<> answerTask(QPointer<QWidget> card, Call call, QString verb)
{
    // The parameters are taken by value and these locals live in the coroutine's frame, so they
    // last through the await even after the button's handler has returned.
    const WriteReport report;
    // The card is held: «Иду» and «Готово» send one answer at a time.
    const auto sending = [call, verb] { return postCallMark(call, verb); };
    co_await runWrite(card, card.data(), sending, report);
}

void answer(QWidget *card, const Call &call, const QString &verb)
{
    // A press whose card has already been destroyed arrives as null and sends nothing.
    if (card)
        runReported(answerTask(card, call, verb), QStringLiteral("вызов"));
}

} // namespace

QColor CallCard::toneOf(const Call &call)
{
    if (call.status == CallStatus::fresh)
        return Tl::amber;
    if (call.status == CallStatus::going)
        return Tl::bronze;
    // Covers finished calls and also a status unknown here. The constructor tests for done alone,
    // so an unknown status would still get the «Готово» button.
    return Tl::outline;
}

CallCard::CallCard(const Call &call, QWidget *parent) : ToneCard(toneOf(call), call.status != CallStatus::done, parent)
{
    setObjectName(QStringLiteral("call_") + call.id);
    const bool done = call.status == CallStatus::done;
    // The number is padded to two digits: 7 shows as 07 and 12 as 12. A call without a PC shows
    // its name, or a dash if that is empty.
    if (call.pc)
        setLead(lead(QStringLiteral("ПК"), QStringLiteral("%1").arg(*call.pc, 2, 10, QLatin1Char('0'))));
    else
        setLead(textLabel(call.name.isEmpty() ? QStringLiteral("—") : call.name, Tl::Text::bodyBold, {.wrap = true}));

    auto *head = new QWidget;
    auto *headRow = plainRow(head, Tl::Gap::item);
    headRow->addWidget(textLabel(call.label, Tl::Text::bodyBold, {.wrap = true}), 1);
    if (call.times > 1 && !done) {
        auto *again = textLabel(QStringLiteral("зовёт ") + QString::number(call.times) + QStringLiteral("-й раз"),
                                Tl::Text::caption.withColor(Tl::amber));
        again->setObjectName(QStringLiteral("callTimes_") + call.id);
        headRow->addWidget(again, 0, Qt::AlignVCenter);
    }
    middle()->addWidget(head);
    // The call is captured by value because the clock runs this long after the constructor. The
    // date is that of the first call and the age counts from the latest: called at 18:00 and again
    // at 18:10, it shows 18:00 with the age since 18:10.
    const auto whenText = [call] {
        return ddmmHhmm(call.at) + QStringLiteral(" · ") + agoText(call.lastAt.isValid() ? call.lastAt : call.at);
    };
    auto *when = textLabel(whenText(), Tl::Text::mutedCaption, {.wrap = true});
    when->setObjectName(QStringLiteral("callWhen_") + call.id);
    middle()->addWidget(when);
    // "2 мин назад" counts up on its own: the data does not change for it.
    // It turns a whole minute after the press, not on the wall clock's minute.
    OnScreen::followsClock(when, [when, whenText] { when->setText(whenText()); }, ClubTime::minuteMs,
                           callAgeFrom(call));
    if (call.status == CallStatus::going)
        middle()->addWidget(textLabel(QStringLiteral("🏃 идёт ") + call.by, Tl::Text::caption.withColor(Tl::lightBronze),
                                      {.wrap = true}));
    if (done)
        middle()->addWidget(textLabel(QStringLiteral("✓ готово · ") + call.by + QStringLiteral(" · ")
                                          + hhmm(call.doneAt.isValid() ? call.doneAt : call.at),
                                      Tl::Text::caption.withColor(Tl::green), {.wrap = true}));

    // The button handlers hold this guarded pointer instead of a bare this, so it turns null if
    // the card is deleted.
    const QPointer<QWidget> guard(this);
    if (call.status == CallStatus::fresh) {
        auto *go = new Btn(QStringLiteral("Иду"), [guard, call] { answer(guard, call, CallVerb::going); });
        go->setObjectName(QStringLiteral("callGo_") + call.id);
        addTrailing(go);
    }
    if (!done) {
        auto *close = new Btn(QStringLiteral("Готово"), [guard, call] { answer(guard, call, CallVerb::done); },
                              {.primary = true});
        close->setObjectName(QStringLiteral("callDone_") + call.id);
        addTrailing(close);
    }
}
