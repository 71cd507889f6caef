/*
 * Runs the close of a shift from the counted drawer to the closer's sign-out. build() makes the
 * widgets once, and sync() refills them whenever a watched provider changes; marks, ticks and the
 * counted sum live in the form until the close is sent. A submit goes through attempt(), where
 * refusal() names the first thing still in the way, and then send() posts the close. What the
 * closer sees and what blocks the close come from the same helpers and members, such as barOk(),
 * checksDone(), _marks and _expected, so a changed rule has to hold in both places.
 */
#include "screens/cash/close_shift_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/data/bar.h"
#include "core/data/bills.h"
#include "core/data/roles.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shift.h"
#include "core/theme.h"
#include "screens/section.h"
#include "screens/cash/close_shift_parts.h"
#include "screens/cash/close_shift_screen.h"
#include "screens/cash/wage_block.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/button_styles.h"
#include "widgets/celebrate.h"
#include "widgets/clear_layout.h"
#include "widgets/confirm_dialog.h"
#include "widgets/money_field.h"
#include "widgets/page_blocks.h"
#include "widgets/ring_toast.h"
#include "widgets/sheet_form.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/toast.h"
#include "widgets/wrap_layout.h"

namespace {

constexpr int kMaxWidth = 520;
// The one mark that lets a bill pass refusal(). A bill without an entry in _marks reads as an
// empty string and blocks the close, just as kLeft does.
const QString kStay = QStringLiteral("stay");
// Shared by the red line in the count card and by refusal(), so the page and the refused close
// give the same reason.
const QString kNoExpected = QStringLiteral("Сумма по системе не пришла: закрыть смену нельзя, пока не видно, "
                                           "сколько должно быть в кассе");
// Does not let the close through: it brings up the warning and the debtors button in billRow(),
// and the close stays refused until the bill is gone from the open list.
const QString kLeft = QStringLiteral("left");

// Signs the closer out a moment after the close, whether or not the form is
// still there: nobody but the director stays signed in on a closed shift.
// It belongs to the session, which outlives every page.
class SignOutLater : public QObject {
public:
    // The closer's id is taken at the close and kept, because by the time the timer fires the
    // session may hold another person or nobody.
    SignOutLater(qint64 closer, int delayMs) : QObject(&sessionController()), _closer(closer)
    {
        setObjectName(QStringLiteral("signOutAfterClose"));
        _timer.setObjectName(QStringLiteral("signOutAfterCloseDue"));
        _timer.setSingleShot(true);
        connect(&_timer, &QTimer::timeout, this, [this] { run(); });
        _timer.start(delayMs);
    }

private:
    // Static on purpose to keep in mind: run() schedules this object's deletion right after
    // starting the sign-out, so the coroutine may still be suspended when the object goes and must
    // not touch its members. Nobody awaits the task either, so a failure has to end in this catch.
    static QCoro::Task<> signOut()
    {
        try {
            co_await sessionController().logout(false, true);
        } catch (...) {
            // The sign-out's own steps failed (the device store): nothing to show it on.
        }
    }
    void run()
    {
        // Someone else signed in meanwhile: they are not the closer.
        const Session s = sessionController().session();
        if (s.me && s.me->id == _closer)
            signOut();
        deleteLater();
    }

    qint64 _closer;
    QTimer _timer;
};

// Why the close waits for a source: nothing when it has loaded.
std::optional<QString> waiting(const ProviderBase &source, const QString &loading, const QString &failed)
{
    // A source that is neither loaded nor failed counts as loading. Callers read an empty answer
    // as proof that the value is there and dereference it without another check.
    switch (AsyncView::stateOf(source)) {
    case AsyncView::State::Data:
        return std::nullopt;
    case AsyncView::State::Error:
        return failed;
    default:
        return loading;
    }
}


} // namespace

// The keys tie several places together: they name the check boxes, index _checks and _checkBoxes,
// and "bar" is singled out in build() and checksDone(). An added pair gets a box and raises the
// total by itself. The list is static, so the returned reference stays valid.
const QList<QPair<QString, QString>> &CloseShiftForm::checklist()
{
    static const QList<QPair<QString, QString>> items{
        {QStringLiteral("counted"), QStringLiteral("Касса пересчитана")},
        {QStringLiteral("bar"), QStringLiteral("Бар сверен")},
        {QStringLiteral("expenses"), QStringLiteral("Расходы подтверждены")},
        {QStringLiteral("collection"), QStringLiteral("Инкассация завершена")},
    };
    return items;
}

CloseShiftForm::CloseShiftForm(bool popAfter, QWidget *parent) : QWidget(parent), _popAfter(popAfter)
{
    setObjectName(QStringLiteral("closeShiftForm"));
    // Has to come before the watches and the first sync(), which write straight into the widgets
    // made here.
    build();
    // A value kept from earlier is refreshed: the close reads today's bills
    // and recount, not the ones some other page loaded an hour ago.
    for (ProviderBase *source : {static_cast<ProviderBase *>(&tabsProvider()),
                                 static_cast<ProviderBase *>(&barCountProvider())})
        if (source->hasValue())
            source->refresh();
    // A change in one of these sources reruns the whole sync(), whichever it was. Passing this as
    // the watcher ties the callbacks to the form.
    for (ProviderBase *source : {static_cast<ProviderBase *>(&shiftProvider()),
                                 static_cast<ProviderBase *>(&tabsProvider()),
                                 static_cast<ProviderBase *>(&barCountProvider()),
                                 static_cast<ProviderBase *>(&closeInfoProvider()),
                                 static_cast<ProviderBase *>(&settingsProvider())})
        source->watch(this, [this] { sync(); });
    // Fills the form from the values already at hand, without waiting for a provider to change.
    sync();
}

// Makes the widgets once and leaves what depends on data to the sync methods. The closed line and
// the form both stay in the layout; sync() shows one and hides the other.
void CloseShiftForm::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    _closedLine = textLabel(QStringLiteral("Смена уже закрыта"), Tl::Text::mutedBody,
                        {.wrap = true, .align = Qt::AlignCenter});
    _closedLine->setObjectName(QStringLiteral("closeShiftGone"));
    outer->addWidget(_closedLine);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    // The form's own frame: busy against a second press, the error line,
    // Enter, and the cursor on the field a refusal names.
    _form = new SheetForm(QString(), QStringLiteral("Закрыть и передать смену"));
    _form->setEmbedded();
    _form->setContentMaxWidth(kMaxWidth);
    _form->setMaximumWidth(kMaxWidth);
    _form->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _form->setSubmitKey(QStringLiteral("closeShift"));
    _form->setBusyText(QStringLiteral("Закрываю…"));
    _form->setGaps({.field = Tl::Gap::card, .errorAbove = Tl::Gap::card, .errorBelow = Tl::Gap::card,
                    .submitAbove = Tl::Gap::card});
    _form->setOnSubmit(SheetForm::Submit([this] { return attempt(); }));
    // With stretch 100 against 1 on each side the form takes nearly the whole width until it
    // reaches kMaxWidth; then the two stretches share the rest and center it. In a row 1000 wide
    // that leaves about 240 on either side of 520.
    row->addWidget(_form, 100);
    row->addStretch(1);
    outer->addLayout(row);
    // Room under the close button for a notice floating over it.
    _clearance = new QWidget;
    _clearance->setObjectName(QStringLiteral("closeClearance"));
    _clearance->setFixedHeight(0);
    outer->addWidget(_clearance);
    outer->addStretch(1);
    // A refusal stands above the button: both come clear of a guest's order
    // or call notice at the window's bottom, once the form has scrolled
    // them into sight (its own scroll is queued just after this signal).
    connect(_form, &SheetForm::busyChanged, this, [this](bool busy) {
        // Only the end of a submit matters, as that is when a refusal can appear.
        if (busy)
            return;
        // Two queued hops put the measuring behind the form's own scroll. The first call is posted
        // before that scroll and runs before it; the second is posted only then, so it lands
        // after. With a single hop clearNotices() would measure positions that are about to move.
        QMetaObject::invokeMethod(this, [this] {
            QMetaObject::invokeMethod(this, [this] {
                if (_form->error())
                    clearNotices();
            }, Qt::QueuedConnection);
        }, Qt::QueuedConnection);
    });

    // The steps are one field: a step that is not there takes no gap.
    auto *steps = new QWidget;
    auto *col = new QVBoxLayout(steps);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Tl::Gap::card);

    auto *langame = new StepCard(QStringLiteral("1"), QStringLiteral("Сверка с Langame"));
    langame->setObjectName(QStringLiteral("stepLangame"));
    // Fixed from the start: no sync method touches this step, and nothing in the checks before the
    // close depends on it.
    langame->setDone(true);
    langame->setSubtitle(QStringLiteral("Сервер сверит Langame сам, прямо перед закрытием"));
    col->addWidget(langame);

    _barStep = new StepCard(QStringLiteral("2"), QStringLiteral("Пересчёт бара"));
    _barStep->setObjectName(QStringLiteral("stepBar"));
    col->addWidget(_barStep);
    _barNotice = new SourceNotice(&barCountProvider(), QStringLiteral("Загружаю пересчёт бара…"),
                                  QStringLiteral("Пересчёт бара не загрузился"), QStringLiteral("closeLoad_bar"),
                                  QStringLiteral("closeRetry_bar"));
    col->addWidget(_barNotice);

    // The shift's to-do, placed by the tasks; it hides while it has nothing.
    if (QWidget *todo = placedBlock(PlacedBlockKey::TodoBlock))
        col->addWidget(todo);

    _tabsNotice = new SourceNotice(&tabsProvider(), QStringLiteral("Загружаю открытые счета…"),
                                   QStringLiteral("Открытые счета не загрузились"), QStringLiteral("closeLoad_tabs"),
                                   QStringLiteral("closeRetry_tabs"));
    col->addWidget(_tabsNotice);
    _tabsBlock = new Block(QStringLiteral("Открытые счета — гость ещё в клубе?"));
    _tabsBlock->setObjectName(QStringLiteral("closeTabs"));
    _tabsStatus = textLabel(QString(), Tl::Text::label, {.wrap = true});
    _tabsStatus->setObjectName(QStringLiteral("tabsStatus"));
    _tabsBlock->addWidget(_tabsStatus);
    // The bill rows get a widget of their own. syncTabs() reaches it as the parent of _tabRows, to
    // tell whether the focused button is inside and to look it up again after a rebuild.
    auto *rows = new QWidget;
    _tabRows = new QVBoxLayout(rows);
    _tabRows->setContentsMargins(0, Tl::Gap::line, 0, 0);
    _tabRows->setSpacing(Tl::Gap::line);
    _tabsBlock->addWidget(rows);
    _tabsBlock->hide();
    col->addWidget(_tabsBlock);

    auto *checks = new Block(QStringLiteral("Проверка кассы"));
    checks->setObjectName(QStringLiteral("closeChecks"));
    _checkCount = textLabel(QString(), Tl::Text::bodyStrong);
    _checkCount->setObjectName(QStringLiteral("checkCount"));
    checks->setTrailing(_checkCount);
    auto *items = new QWidget;
    auto *itemCol = new QVBoxLayout(items);
    itemCol->setContentsMargins(0, 0, 0, 0);
    itemCol->setSpacing(Tl::Gap::item);
    for (const auto &[key, label] : checklist()) {
        auto *box = new QCheckBox(label);
        box->setObjectName(QStringLiteral("check_") + key);
        setTextStyle(box, Tl::Text::body);
        box->setCursor(Qt::PointingHandCursor);
        if (key == QLatin1String("bar")) {
            // Ticked by a saved recount, never by hand.
            box->setAttribute(Qt::WA_TransparentForMouseEvents);
            box->setFocusPolicy(Qt::NoFocus);
            // Kept apart because syncChecks() sets this box from barOk(), not from _checks. It has
            // no toggled handler, so setting it writes nothing into _checks.
            _barCheck = box;
            auto *line = new QWidget;
            auto *h = new WrapLayout(Tl::Gap::line, Tl::Gap::tight, WrapLayout::Align::SpaceBetween, line);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(box);
            auto *go = new Btn(QStringLiteral("Пересчитать →"), [this] { openBarCount(this); }, textButton());
            go->setObjectName(QStringLiteral("check_bar_go"));
            _barGo = go;
            h->addWidget(go);
            itemCol->addWidget(line);
        } else {
            const QString k = key;
            // The tick is stored before syncChecks() runs, so the box and _checks already agree
            // there and the box is not set again, which would come back into this handler.
            connect(box, &QCheckBox::toggled, this, [this, k](bool on) {
                _checks[k] = on;
                edited();
                syncChecks();
            });
            itemCol->addWidget(box);
        }
        _checkBoxes.insert(key, box);
    }
    checks->addWidget(items);
    auto *foot = new QWidget;
    auto *footCol = new QVBoxLayout(foot);
    footCol->setContentsMargins(0, Tl::Gap::line, 0, 0);
    footCol->setSpacing(Tl::Gap::note);
    _progress = new ProgressBar(0, Tl::green);
    footCol->addWidget(_progress);
    _checkNote = textLabel(QString(), Tl::Text::mutedNote, {.wrap = true});
    _checkNote->setObjectName(QStringLiteral("checkNote"));
    footCol->addWidget(_checkNote);
    checks->addWidget(foot);
    col->addWidget(checks);

    auto *cashStep = new StepCard(QStringLiteral("3"), QStringLiteral("Пересчёт кассы"));
    cashStep->setObjectName(QStringLiteral("stepCash"));
    cashStep->setSubtitle(QStringLiteral("Последний шаг"));
    col->addWidget(cashStep);

    auto *count = new TlCard;
    count->setObjectName(QStringLiteral("closeCount"));
    count->setHighlight(true);
    count->setPadding(Tl::cardPadding);
    auto *body = count->body();
    body->setSpacing(Tl::Gap::line);
    body->addWidget(textLabel(QStringLiteral("Сколько наличных в кассе?"), Tl::Text::titleBold));
    _counted = new MoneyField({.hint = QStringLiteral("₸ 0"), .big = true, .autofocus = true,
                               .fieldKey = QStringLiteral("countedCash")});
    connect(_counted, &MoneyField::changed, this, [this] { syncCount(); });
    body->addWidget(_counted);
    // The label takes the stretch, which pushes the figure to the right edge of the card.
    auto pair = [body](const QString &label, QLabel *value) {
        auto *h = new QHBoxLayout;
        h->addWidget(textLabel(label, Tl::Text::mutedLabel), 1);
        h->addWidget(value);
        body->addLayout(h);
    };
    _expectedLabel = textLabel(QString(), Tl::Text::bodyBold);
    _expectedLabel->setObjectName(QStringLiteral("closeExpected"));
    pair(QStringLiteral("По системе должно быть"), _expectedLabel);
    // The answer without the drawer's figure (the rights changed on the
    // server): nothing to count against, so no close.
    _noExpected = textLabel(kNoExpected, Tl::Text::mutedNote.withColor(Tl::red), {.wrap = true});
    _noExpected->setObjectName(QStringLiteral("closeNoExpected"));
    _noExpected->hide();
    body->addWidget(_noExpected);
    _diff = textLabel(QString(), Tl::Text::bodyBold);
    _diff->setObjectName(QStringLiteral("closeDiff"));
    pair(QStringLiteral("Разница"), _diff);
    _why = new QLineEdit;
    _why->setObjectName(QStringLiteral("closeWhy"));
    _why->setPlaceholderText(QStringLiteral("Почему не сходится: например, сдача гостю ПК 7"));
    body->addWidget(_why);
    col->addWidget(count);

    _infoNotice = new SourceNotice(&closeInfoProvider(), QStringLiteral("Загружаю данные для зарплаты…"),
                                   QStringLiteral("Данные для зарплаты не загрузились"), QStringLiteral("closeLoad_info"),
                                   QStringLiteral("closeRetry_info"));
    col->addWidget(_infoNotice);
    // The block is given _wages, the same member that refusal() checks and send() posts with the
    // close.
    _wageBlock = new WageBlock(_wages);
    _wageBlock->hide();
    col->addWidget(_wageBlock);

    _form->addField(steps);
    // These keys are the ones refusal() puts into its answers. A key renamed on one side only no
    // longer leads to its widget. Refusals about a source that is loading or failed carry no key.
    _form->bindField(QStringLiteral("tabs"), _tabsBlock);
    _form->bindField(QStringLiteral("checks"), checks);
    _form->bindField(QStringLiteral("countedCash"), _counted);
    _form->bindField(QStringLiteral("why"), _why);
    _form->bindField(QStringLiteral("wages"), _wageBlock);
    // textEdited comes from typing alone, so a text set by code would not clear the error line.
    connect(_why, &QLineEdit::textEdited, this, &CloseShiftForm::edited);
}

// Makes room under the button for notices floating at the bottom and scrolls the page up past
// them. It measures in viewport coordinates and does nothing when the form sits in no scroll area
// or its button is hidden. Example: in a viewport 700 high with a notice from 620 down, the cover
// is 80; a button ending at 690 has to move up by 70 plus the card gap.
void CloseShiftForm::clearNotices()
{
    QScrollArea *page = nullptr;
    // Takes the nearest scroll area above the form; the cast gives null for other widgets, and the
    // climb goes on until the parents run out.
    for (QWidget *w = parentWidget(); w && !page; w = w->parentWidget())
        page = qobject_cast<QScrollArea *>(w);
    QWidget *submit = _form->submitButton();
    if (!page || !submit->isVisible())
        return;
    QWidget *viewport = page->viewport();
    // The highest top of the notices that float over the form's column.
    const QRect button(submit->mapTo(viewport, QPoint(0, 0)), submit->size());
    // Starts at the viewport's bottom, so with no notice in the way the cover comes out as zero.
    int floor = viewport->height();
    for (RingNotice *notice : window()->findChildren<RingNotice *>(Qt::FindDirectChildrenOnly)) {
        if (!notice->isVisible())
            continue;
        // A notice floats on the window, outside the page: mapped through it.
        const QRect over(viewport->mapFrom(window(), notice->mapTo(window(), QPoint(0, 0))), notice->size());
        // Only a notice that overlaps the button's column sideways counts; one standing beside it
        // hides nothing. Among several, the highest top wins.
        if (over.left() <= button.right() && over.right() >= button.left())
            floor = qMin(floor, over.top());
    }
    const int cover = qMax(0, viewport->height() - floor);
    // Also takes the room away again once the notices are gone. The extra height is what lets a
    // form that ends at the bottom scroll further at all.
    _clearance->setFixedHeight(cover > 0 ? cover + Tl::Gap::card : 0);
    if (cover == 0)
        return;
    // Applies the new height now rather than on the next pass of the event loop. Otherwise the
    // scroll bar would still have its old maximum and cut setValue() short, and the positions
    // below would be stale.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The button's bottom above the notice, the refusal over it in sight:
    // where both do not fit, the refusal wins.
    QScrollBar *bar = page->verticalScrollBar();
    const int buttonBottom = submit->mapTo(viewport, QPoint(0, submit->height())).y();
    // Adds just the distance by which the button's bottom lies below the wanted line, or nothing
    // when it is already clear.
    int value = bar->value() + qMax(0, buttonBottom - (floor - Tl::Gap::card));
    // Caps the scroll where the error line would stand one gap below the viewport's top. Example:
    // at scroll 200 the button asks for 290 and the error line is at 60, so the result is 260 less
    // the gap.
    if (QWidget *line = _form->findChild<QLabel *>(QStringLiteral("sheetError")); line && line->isVisible())
        value = qMin(value, bar->value() + line->mapTo(viewport, QPoint(0, 0)).y() - Tl::Gap::card);
    // Moves the page further down only. When the cap falls above the current position, the page
    // stays where it is.
    if (value > bar->value())
        bar->setValue(value);
}

bool CloseShiftForm::busy() const { return _form->busy(); }

std::optional<QString> CloseShiftForm::error() const { return _form->error(); }

void CloseShiftForm::submit() { _form->submit(); }

// An input of the closer makes the shown refusal outdated, so it goes. While a submit is running
// the error line is left to the form.
void CloseShiftForm::edited()
{
    if (!_form->busy())
        _form->clearError();
}

// The one test behind the bar's step, its check box and its share of checksDone(). A recount that
// has not loaded counts as not done.
bool CloseShiftForm::barOk() const
{
    const auto &bar = barCountProvider().value();
    return bar && bar->done();
}

// The bar item is taken from the saved recount, the others from the ticks, and an item never
// touched counts as unticked. With the three others ticked and no recount saved the result is 3 of
// 4.
int CloseShiftForm::checksDone() const
{
    int done = 0;
    for (const auto &item : checklist())
        done += item.first == QLatin1String("bar") ? barOk() : _checks.value(item.first, false);
    return done;
}

// Brings the form in line with the providers; running it again with the same data changes nothing
// the closer entered. _done hides the form after its own close even if the shift provider still
// holds the open shift.
void CloseShiftForm::sync()
{
    const ShiftState state = shiftController().state();
    const bool open = !_done && shiftProvider().hasValue() && state.open();
    _closedLine->setVisible(!open);
    _form->setVisible(open);
    if (!open)
        return;
    // Set before the calls below, because syncCount() compares the counted sum with it. It is
    // empty when the answer carries no drawer figure, which shows as a dash and makes refusal()
    // stop the close.
    _expected = state.cash();
    _expectedLabel->setText(_expected ? money(*_expected) : QStringLiteral("—"));
    _noExpected->setVisible(!_expected);
    syncBar();
    syncTabs();
    syncChecks();
    syncCount();
    const auto &info = closeInfoProvider().value();
    if (info && info->open) {
        // The new info goes in first, so that listed() is asked about it and not about the
        // previous one; with nobody listed the block stays hidden.
        _wageBlock->setInfo(*info);
        _wageBlock->setVisible(!_wageBlock->listed().isEmpty());
    } else {
        _wageBlock->hide();
    }
}

// A missing lastShortage means that no recount has been made, which is not the same as a shortage
// of zero: zero or less reads as done without a shortage. While the recount has no value the step
// is left without text or action.
void CloseShiftForm::syncBar()
{
    const auto &bar = barCountProvider().value();
    _barStep->setDone(barOk());
    if (!bar) {
        _barStep->setSubtitle(QString());
        _barStep->setAction(QString(), {});
        return;
    }
    if (!bar->lastShortage)
        _barStep->setSubtitle(!bar->rows.isEmpty()
                                  ? QStringLiteral("Не делали — нажмите, пересчитайте и «Всё сходится — сохранить»")
                                  : QStringLiteral("Товаров Langame в баре нет — не нужен"));
    else if (*bar->lastShortage > 0)
        _barStep->setSubtitle(QStringLiteral("Сделан · недостача ") + money(*bar->lastShortage)
                              + QStringLiteral(" — вычтется из зарплаты кассира"));
    else
        _barStep->setSubtitle(QStringLiteral("Сделан — недостачи нет ✓"));
    // Without rows there is nothing to count, so the step offers no action. With rows the recount
    // can be opened again even after it was saved.
    if (!bar->rows.isEmpty())
        _barStep->setAction(bar->lastShortage ? QStringLiteral("Открыть") : QStringLiteral("Пересчитать →"),
                            [this] { openBarCount(this); });
    else
        _barStep->setAction(QString(), {});
}

// Bills that have not loaded look like an empty list here and hide the block; refusal() is what
// holds the close until they arrive. The status line is refreshed on each call, the rows only when
// something in them changed.
void CloseShiftForm::syncTabs()
{
    const QList<OpenBill> bills = tabsProvider().value() ? tabsProvider().value()->open : QList<OpenBill>{};
    _tabsBlock->setVisible(!bills.isEmpty());
    int unmarked = 0;
    // Everything but kStay counts, since everything else blocks the close. Three bills marked
    // stay, left and not at all give 2.
    for (const OpenBill &b : bills)
        unmarked += _marks.value(b.id) != kStay;
    if (unmarked == 0) {
        _tabsStatus->setText(QStringLiteral("всё отмечено — перейдут в следующую смену"));
        setTextStyle(_tabsStatus, Tl::Text::label.withColor(Tl::green));
    } else {
        _tabsStatus->setText(QStringLiteral("отметьте каждого: %1 без отметки").arg(unmarked));
        setTextStyle(_tabsStatus, Tl::Text::label.withColor(Tl::amber));
    }
    // The rows show the marks on their buttons: rebuilt when the bills or
    // the marks change.
    QStringList marks;
    for (const OpenBill &b : bills)
        marks << _marks.value(b.id);
    // A fingerprint of the marks in the order of the bills: stay, no mark and left give
    // "stay||left". Comparing it along with the bills keeps an unrelated provider change from
    // rebuilding the rows under the closer's hands.
    const QString shownMarks = marks.join(QLatin1Char('|'));
    if (_billsShown && bills == _shownBills && _shownMarks == shownMarks)
        return;
    _billsShown = true;
    _shownBills = bills;
    _shownMarks = shownMarks;
    // The pressed button keeps the focus in its new row: a focused button
    // that went would hand it on down the form, scrolling the page away and
    // selecting a field the next key would overwrite.
    QWidget *rows = _tabRows->parentWidget();
    QWidget *focused = QApplication::focusWidget();
    QString focusKey;
    if (focused && rows->isAncestorOf(focused)) {
        focusKey = focused->objectName();
        focused->clearFocus();
    }
    clearLayout(_tabRows);
    for (const OpenBill &b : bills)
        _tabRows->addWidget(billRow(b));
    // The buttons are named after the bill's id, so the name leads to the same button in the new
    // row. When its bill has left the list nothing is found and no row takes the focus.
    if (!focusKey.isEmpty())
        if (auto *again = rows->findChild<QWidget *>(focusKey))
            again->setFocus(Qt::OtherFocusReason);
}

// Builds one row for the mark as it stands now. The row does not follow later changes, which is
// why setMark() has the rows rebuilt.
QWidget *CloseShiftForm::billRow(const OpenBill &bill)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("tabRow_") + bill.id);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Tl::Gap::tight);
    // Texts and buttons share a line while it is wide enough; on a phone
    // the buttons move under the texts.
    auto *line = new QWidget;
    auto *wrap = new WrapLayout(Tl::Gap::item, Tl::Gap::item, WrapLayout::Align::SpaceBetween, line);
    wrap->setContentsMargins(0, 0, 0, 0);
    auto *textBox = new QWidget;
    auto *texts = new QVBoxLayout(textBox);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(Tl::Gap::hair);
    const QString guest = bill.guest.isEmpty() ? QStringLiteral("без имени") : bill.guest;
    texts->addWidget(textLabel(pcName(bill) + QStringLiteral(" · ") + guest, Tl::Text::bodyBold));
    texts->addWidget(textLabel(money(bill.total) + QStringLiteral(" · открыт ") + bill.openedBy,
                           Tl::Text::mutedNote));
    wrap->addWidget(textBox);
    const QString mark = _marks.value(bill.id);
    // The click handlers run long after this call, so they hold a copy of the id rather than the
    // reference to the bill.
    const QString id = bill.id;
    auto *buttons = new QWidget;
    auto *h = new QHBoxLayout(buttons);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(Tl::Gap::item);
    BtnLook stayLook;
    stayLook.primary = mark == kStay;
    auto *stay = new Btn(QStringLiteral("Ещё в клубе"), [this, id] { setMark(id, kStay); }, stayLook);
    stay->setObjectName(QStringLiteral("tabStay_") + id);
    h->addWidget(stay);
    BtnLook leftLook;
    // Both flags are set together: the button is either plain or the highlighted danger one.
    leftLook.primary = leftLook.danger = mark == kLeft;
    auto *left = new Btn(QStringLiteral("Ушёл"), [this, id] { setMark(id, kLeft); }, leftLook);
    left->setObjectName(QStringLiteral("tabLeft_") + id);
    h->addWidget(left);
    wrap->addWidget(buttons);
    col->addWidget(line);
    if (mark == kLeft) {
        auto *warn = textLabel(QStringLiteral("Гость ушёл без оплаты — переведите счёт в должники, иначе смену не закрыть."),
                           Tl::Text::note.withColor(Tl::red), {.wrap = true});
        warn->setObjectName(QStringLiteral("tabLeftNote_") + id);
        col->addWidget(warn);
        // A copy of the whole bill for the handler, as the parameter refers to a list that is gone
        // by the time of the click. Inside this block the name hides the button called left above.
        const OpenBill left = bill;
        auto *toRed = new Btn(QStringLiteral("→ Перевести в должники"), [this, left] {
            // The guest bills' own red-zone sheet; once it succeeds the bills
            // reload and the bill leaves this list.
            openBillToRed(this, left);
        }, {.text = true, .color = Tl::red});
        toRed->setObjectName(QStringLiteral("tabRed_") + id);
        col->addWidget(toRed, 0, Qt::AlignLeft);
    }
    return w;
}

// A second press on the other button replaces the mark; there is no way back to none. Marks of
// bills that have left the list stay in _marks but are no longer looked up, because the readers go
// through the open bills.
void CloseShiftForm::setMark(const QString &billId, const QString &mark)
{
    _marks[billId] = mark;
    edited();
    // The pressed button goes with the rows: rebuild once its press is over.
    QMetaObject::invokeMethod(this, [this] { syncTabs(); }, Qt::QueuedConnection);
}

void CloseShiftForm::syncChecks()
{
    const int done = checksDone();
    const int total = int(checklist().size());
    _checkCount->setText(QStringLiteral("%1 из %2").arg(done).arg(total));
    setTextStyle(_checkCount, Tl::Text::bodyStrong.withColor(done == total ? Tl::green : Tl::muted));
    const bool bar = barOk();
    _barCheck->setChecked(bar);
    _barCheck->setText(bar ? QStringLiteral("Бар сверен — пересчёт сохранён")
                           : QStringLiteral("Бар сверен — сделайте пересчёт бара"));
    _barGo->setVisible(!bar);
    // Brings the boxes back to what _checks holds. Only a box that differs is set, since a change
    // of state emits toggled and runs the handler from build(), which calls this method again.
    for (auto it = _checkBoxes.begin(); it != _checkBoxes.end(); ++it)
        if (*it != _barCheck && (*it)->isChecked() != _checks.value(it.key(), false))
            (*it)->setChecked(_checks.value(it.key(), false));
    // The cast keeps the fraction: 3 of 4 gives 0.75, where whole numbers would give 0.
    _progress->setShare(double(done) / qMax(1, total));
    _checkNote->setText(clubSettings().requireChecklist ? QStringLiteral("Все пункты обязательны для закрытия")
                                                        : QStringLiteral("Чек-лист рекомендуется, но не обязателен"));
}

// Compares the typed sum with _expected and shows the reason field only when both are known and
// differ. With 50000 expected and 48500 counted the difference is -1500, in red, and a reason is
// asked for; an empty field or a missing figure gives a grey dash.
void CloseShiftForm::syncCount()
{
    const auto counted = _counted->amount();
    if (!counted || !_expected) {
        _diff->setText(QStringLiteral("—"));
        setTextStyle(_diff, Tl::Text::bodyBold.withColor(Tl::muted));
    } else if (*counted == *_expected) {
        _diff->setText(QStringLiteral("сходится"));
        setTextStyle(_diff, Tl::Text::bodyBold.withColor(Tl::green));
    } else {
        // A surplus is as wrong as a shortage: both in red.
        _diff->setText(signedMoney(*counted - *_expected));
        setTextStyle(_diff, Tl::Text::bodyBold.withColor(Tl::red));
    }
    _why->setVisible(counted && _expected && *counted != *_expected);
}

// Asked by both refusal() and attempt(): the first lets a failed close info through, the second
// then puts the question. The two have to agree, or the close would go out without the closer's
// consent.
bool CloseShiftForm::wagesUnavailable() const
{
    return AsyncView::stateOf(closeInfoProvider()) == AsyncView::State::Error;
}

// Returns the first obstacle in a fixed order, or nothing when the close may be sent. The order
// carries meaning: each source is waited for before its value is read, and the sum is known before
// it is compared. send() relies on an empty answer meaning that a counted sum is there.
std::optional<Refusal> CloseShiftForm::refusal()
{
    if (_done || !shiftController().state().open())
        return Refusal(QStringLiteral("Смена уже закрыта"));
    // Nothing to count against: the figure the close is checked by is missing.
    if (!_expected)
        return Refusal(kNoExpected, QStringLiteral("countedCash"));
    if (auto wait = waiting(tabsProvider(), QStringLiteral("Открытые счета ещё загружаются — подождите"),
                            QStringLiteral("Открытые счета не загрузились — нажмите «Повторить»")))
        return Refusal(*wait);
    // The bills can be read without a check, because waiting() has just confirmed that they are
    // loaded. A guest marked as gone is refused here too.
    for (const OpenBill &b : tabsProvider().value()->open)
        if (_marks.value(b.id) != kStay)
            return Refusal(QStringLiteral("Отметьте открытые счета: гость ещё в клубе или ушёл (ушедших — в должники)"),
                           QStringLiteral("tabs"));
    // The recount only feeds the checklist: without a required checklist
    // nothing waits for it.
    const bool required = clubSettings().requireChecklist;
    if (required)
        if (auto wait = waiting(barCountProvider(), QStringLiteral("Пересчёт бара ещё загружается — подождите"),
                                QStringLiteral("Пересчёт бара не загрузился — нажмите «Повторить»")))
            return Refusal(*wait);
    if (required && checksDone() < int(checklist().size()))
        return Refusal(QStringLiteral("Отметьте «Проверку кассы» — все пункты обязательны для закрытия"),
                       QStringLiteral("checks"));
    const auto counted = _counted->amount();
    if (!counted)
        return Refusal(QStringLiteral("Пересчитайте наличные и введите сумму"), QStringLiteral("countedCash"));
    // Spaces alone are no reason: the text is trimmed here the same way send() trims it before
    // posting.
    if (*counted != *_expected && _why->text().trimmed().isEmpty())
        return Refusal(QStringLiteral("Касса не сходится — напишите почему"), QStringLiteral("why"));
    // A close info that failed is the closer's call (the attempt asks); one
    // still on its way is waited for.
    if (wagesUnavailable())
        return std::nullopt;
    if (auto wait = waiting(closeInfoProvider(), QStringLiteral("Данные для зарплаты ещё загружаются — подождите"),
                            QStringLiteral("Данные для зарплаты не загрузились — нажмите «Повторить»")))
        return Refusal(*wait);
    // Only a loaded close info gets this far, as failure and loading have both returned above. Its
    // wages are checked only while it reports the shift as open.
    const CloseInfo &info = *closeInfoProvider().value();
    if (info.open)
        if (auto refused = wageList(info, _wages).refusal)
            return Refusal(*refused, QStringLiteral("wages"));
    return std::nullopt;
}

// The form's submit handler: an empty answer means closed, a refusal goes back to the form to be
// shown. With wage data at hand the close is sent at once; when that data failed to load, the
// closer has to agree to a close without wages first.
QCoro::Task<std::optional<Refusal>> CloseShiftForm::attempt()
{
    if (auto refused = refusal())
        co_return refused;
    if (!wagesUnavailable())
        co_return co_await send();
    // The form may be destroyed while the question is open, so after the wait its members are
    // reached through this pointer alone.
    QPointer<CloseShiftForm> self(this);
    const QString why = closeInfoProvider().errorText();
    const ConfirmAsk ask{.title = QStringLiteral("Закрыть смену без зарплаты?"),
                         .text = QStringLiteral("Данные для зарплаты не загрузились") + (why.isEmpty() ? QString() : QStringLiteral(": ") + why)
                                 + QStringLiteral(". Смена закроется без зарплаты команды: ставки и авансы за эту смену не уйдут."),
                         .no = QStringLiteral("Отмена"),
                         .yes = QStringLiteral("Закрыть без зарплаты"),
                         .yesKey = QStringLiteral("closeWithoutWages"),
                         .danger = true};
    ConfirmAnswer answer;
    // A question that could not be asked counts as a no, so the shift is never closed without
    // wages by default.
    try {
        answer = co_await askConfirm(this, ask);
    } catch (...) {
        answer.yes = false;
    }
    // The pointer is tested before anything else is read. A declined question ends the attempt
    // without sending a close.
    if (!self || !answer.yes)
        co_return SheetForm::calledOff();
    // Things may have moved while the question was open: check again. The
    // close info may even have come, and then its wages go with the close.
    if (auto refused = self->refusal())
        co_return refused;
    co_return co_await self->send();
}

// Posts the close and then shows its outcome. It may only run right after refusal() has passed, as
// it takes the counted sum without checking that there is one.
QCoro::Task<std::optional<Refusal>> CloseShiftForm::send()
{
    // What is needed after the request is copied before it, because the form may be gone when the
    // answer comes.
    const qint64 counted = *_counted->amount();
    const QString comment = _why->text().trimmed();
    QPointer<CloseShiftForm> self(this);
    QPointer<QWidget> window(this->window());
    const bool popAfter = _popAfter;
    // A failure throws to the form, which shows it and keeps what was typed.
    const ShiftCloseResult result = co_await postShiftClose(counted, comment, _wages);
    const qint64 diff = result.diff;
    // The page effects belong to a form still on screen; the toast and the
    // sign-out do not: the shift is closed whatever became of the form.
    if (self) {
        // Set before sync(), which then swaps the form for the closed line at once, and before
        // popRequested(), whose receiver may take the form away. From there on nothing reads the
        // form.
        self->_done = true;
        self->sync();
        if (popAfter)
            Q_EMIT self->popRequested();
        // A surplus or an exact match is celebrated. With a negative difference the closer gets
        // the toast alone.
        if (diff > 0)
            celebrate(window, QStringLiteral("Смена закрыта · плюс ") + money(diff));
        else if (diff == 0)
            celebrate(window, QStringLiteral("Смена закрыта · касса сошлась"));
    }
    // The difference is the one in the close's answer, not the one the form worked out. Zero reads
    // as a match; another value is shown with its sign, so a drawer 1500 short and one 1500 over
    // can be told apart.
    if (window)
        toast(window, QStringLiteral("Смена №") + result.number + QStringLiteral(" закрыта")
                          + (diff == 0 ? QStringLiteral(" — всё сходится")
                                       : QStringLiteral(", расхождение ") + signedMoney(diff)));
    const Session session = sessionController().session();
    // The owner stays signed in, and with nobody signed in there is nothing to end. The new object
    // needs no pointer kept here: the session controller is its parent, and it deletes itself
    // after its timer has fired.
    if (session.me && !isOwner(session.me))
        new SignOutLater(session.me->id, signOutDelayMs);
    co_return std::nullopt;
}
