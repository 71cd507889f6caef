/*
 * Puts the technical page together from one payload and runs its writes. The provider's payload
 * reaches the page through an AsyncView: build() makes the lasting frame once, then setData()
 * stores each payload in _shown and rebuild() makes the blocks anew from it. Picking a journal tab
 * or starting an unlock also goes through rebuild(), with no new read. Each write has a public
 * method that ignores a press while its flag is up and a coroutine that raises and lowers the
 * flag. After a wait the coroutines check that the page still exists before they touch it.
 */
#include "screens/tech/tech_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/data/roles.h"
#include "core/errors.h"
#include "core/run_reported.h"
#include "core/session.h"
#include "core/theme.h"
#include "core/watch.h"
#include "screens/section.h"
#include "screens/tech/tech_data_view.h"
#include "screens/tech/tech_forms.h"
#include "screens/tech/tech_journal.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/clear_layout.h"
#include "widgets/confirm_dialog.h"
#include "widgets/page_blocks.h"
#include "widgets/responsive.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/wrap_layout.h"
#include "widgets/write_run.h"

// The constructor of this static object hands over the factory for the key "tech", so no call in
// this file is needed to make the page known. The factory ignores its arguments.
static SectionRegistration registration(QStringLiteral("tech"),
                                        [](const Section &, const QString &, GoFn) { return new TechScreen; });

namespace {

// A value without a colour is shown in the normal text colour. An empty key leaves the object name
// unset.
KV *kv(const QString &label, const Tech::Tinted &value, const QString &key = {})
{
    auto *line = new KV(label, value.text, {}, value.color.value_or(Tl::text));
    if (!key.isEmpty())
        line->setObjectName(key);
    return line;
}

KV *kv(const QString &label, const QString &value, const QString &key = {})
{
    return kv(label, Tech::Tinted{value, std::nullopt}, key);
}

QWidget *buttonRow(const QList<QWidget *> &buttons)
{
    auto *row = new QWidget;
    auto *wrap = new WrapLayout(Tl::Gap::item, Tl::Gap::item, WrapLayout::Align::Start, row);
    wrap->setContentsMargins(0, Tl::Gap::tight, 0, 0);
    for (QWidget *b : buttons)
        wrap->addWidget(b);
    return row;
}

// Asked anew in each rebuild(), so the wipe button follows whoever is signed in at that moment.
bool ownerSignedIn() { return isOwner(sessionController().session().me); }

} // namespace

TechScreen::TechScreen(QWidget *parent) : KitPage(QStringLiteral("Техническое"), parent)
{
    setObjectName(QStringLiteral("techScreen"));
    BtnLook look;
    look.icon = QStringLiteral("refresh");
    auto *refresh = new Btn(QStringLiteral("Обновить"), [] { techProvider().refresh(); }, look);
    refresh->setObjectName(QStringLiteral("techRefresh"));
    addAction(refresh);

    // The first callback makes the widget from a payload, the second puts a later payload into the
    // widget that is already there.
    _view = AsyncView::make<TechPayload>(
        &techProvider(), [this](const TechPayload &payload) { return build(payload); },
        [this](QWidget *, const TechPayload &payload) { setData(payload); });
    _view->setLook(AsyncView::Look::Block);
    _view->setErrorKey(QStringLiteral("techError"));
    addBlock(_view, {.reveal = false, .gapAfter = 0});

    readAgainOnF5(this, [] { techProvider().refresh(); });
}

// Makes the parts that outlive a payload: the two columns, the box for the checks, the journal and
// the data viewer. setData() comes last because rebuild() uses the columns, the checks box and the
// journal at once.
QWidget *TechScreen::build(const TechPayload &payload)
{
    auto *left = new QWidget;
    _leftColumn = plainColumn(left, Tl::Gap::block);
    // Side by side the column is as tall as the journal: the room stays under the blocks.
    _leftColumn->addStretch(1);
    // _left is a QPointer and turns null when the view drops this widget. rebuild() tests it
    // before using the raw layout pointers that belong to the same build.
    _left = left;

    auto *right = new QWidget;
    auto *rightColumn = plainColumn(right, Tl::Gap::block);
    _checksBox = new QVBoxLayout;
    _checksBox->setContentsMargins(0, 0, 0, 0);
    rightColumn->addLayout(_checksBox);
    // The callbacks hold a guarded pointer, so a press that arrives after the page is gone does
    // nothing.
    const QPointer<TechScreen> self(this);
    _journal = new TechJournal([self](const QString &tab) { if (self) self->selectLogTab(tab); },
                               [self] { if (self) self->clearErrors(); });
    rightColumn->addWidget(_journal);
    // Its own key and request: built once, never with the payload.
    _data = new TechDataView;
    rightColumn->addWidget(_data);
    rightColumn->addStretch(1);

    auto *cols = new TwoCols(left, right);
    cols->setObjectName(QStringLiteral("techCols"));
    setData(payload);
    return cols;
}

void TechScreen::setData(const TechPayload &payload)
{
    // The copy lets a tab pick or an unlock redraw the page without asking the server.
    _shown = payload;
    rebuild();
}

void TechScreen::rebuild()
{
    // Nothing can be drawn before the first build or before a payload has come; what was changed
    // meanwhile, such as the picked tab, is used by the next rebuild().
    if (!_left || !_shown)
        return;
    const TechPayload &t = *_shown;
    clearLayout(_leftColumn, 1);
    // Each block goes in before the column's last item, the stretch added in build(). With just
    // the stretch left, count() is 1, so the first block lands at index 0, the next at 1, and the
    // blocks keep the order of the place() calls.
    const auto place = [this](QWidget *block) { _leftColumn->insertWidget(_leftColumn->count() - 1, block); };
    clearLayout(_checksBox);

    // Developer access.
    auto *dev = new Block(QStringLiteral("Доступ разработчика"));
    dev->setObjectName(QStringLiteral("techDev"));
    dev->addWidget(kv(QStringLiteral("Логин"), t.dev.login.isEmpty() ? QStringLiteral("—") : t.dev.login,
                      QStringLiteral("devLoginLine")));
    dev->addWidget(kv(QStringLiteral("Пароль"), Tech::devPassword(t.dev), QStringLiteral("devPasswordLine")));
    dev->addWidget(kv(QStringLiteral("Статус"), Tech::devStatus(t.dev), QStringLiteral("devStatusLine")));
    dev->addWidget(kv(QStringLiteral("Права"), QStringLiteral("полный доступ, как у директора")));
    dev->addWidget(hintLabel(QStringLiteral("Входы и действия разработчика пишутся в технический журнал справа, а не в "
                                            "журнал сотрудников. В списке сотрудников разработчика нет.")));
    BtnLook primary;
    primary.primary = true;
    auto *set = new Btn(t.dev.hasPassword ? QStringLiteral("Сменить логин и пароль")
                                          : QStringLiteral("Задать логин и пароль"),
                        [this] { openDevForm(); }, primary);
    set->setObjectName(QStringLiteral("devSet"));
    QList<QWidget *> devButtons{set};
    // Access can be switched on or off only once a password is set; until then there is just the
    // button that sets one.
    if (t.dev.hasPassword) {
        auto *toggle = new Btn(t.dev.on ? QStringLiteral("Выключить доступ") : QStringLiteral("Включить доступ"),
                               [this] { toggleDev(); });
        toggle->setObjectName(QStringLiteral("devToggle"));
        devButtons << toggle;
    }
    dev->addWidget(buttonRow(devButtons));
    place(dev);

    // The login lock.
    auto *lock = new Block(QStringLiteral("Блокировка входа"));
    lock->setObjectName(QStringLiteral("techLock"));
    lock->addWidget(kv(QStringLiteral("Сейчас"), Tech::lockNow(t.security), QStringLiteral("lockNow")));
    lock->addWidget(kv(QStringLiteral("Неверных попыток подряд"), Tech::lockAttempts(t.security),
                       QStringLiteral("lockAttempts")));
    lock->addWidget(kv(QStringLiteral("Блокировка после ошибок"),
                       QString::number(t.security.pinLockMinutes) + QStringLiteral(" мин")));
    // While the unlock runs, the button says «Снимаю…» and has no press handler. It has none
    // either when canUnlock() finds nothing to lift.
    auto *unlockBtn = new Btn(_unlocking ? QStringLiteral("Снимаю…") : QStringLiteral("Снять блокировку и обнулить попытки"),
                              {}, primary);
    if (Tech::canUnlock(t.security) && !_unlocking)
        unlockBtn->setOnPressed([this] { unlock(); });
    unlockBtn->setObjectName(QStringLiteral("techUnlock"));
    QList<QWidget *> lockButtons{unlockBtn};
    if (ownerSignedIn()) {
        BtnLook red;
        red.danger = true;
        auto *wipe = new Btn(QStringLiteral("Стереть всю статистику"), [this] { openWipe(); }, red);
        wipe->setObjectName(QStringLiteral("clearStats"));
        lockButtons << wipe;
    }
    lock->addWidget(buttonRow(lockButtons));
    place(lock);

    // The system state.
    auto *state = new Block(QStringLiteral("Состояние системы"));
    state->setObjectName(QStringLiteral("techState"));
    state->addWidget(kv(QStringLiteral("Сервер"), Tech::serverLine(t.state), QStringLiteral("stateServer")));
    state->addWidget(kv(QStringLiteral("Связь с Langame"), Tech::langameLine(t.state), QStringLiteral("stateLangame")));
    state->addWidget(kv(QStringLiteral("Сверка смены с Langame"), Tech::syncLine(t.state), QStringLiteral("stateSync")));
    state->addWidget(kv(QStringLiteral("Сотрудников / товаров"),
                        QString::number(t.state.employees) + QStringLiteral(" / ") + QString::number(t.state.products)));
    state->addWidget(kv(QStringLiteral("Смен закрыто · текущая"), Tech::shiftLine(t.state), QStringLiteral("stateShift")));
    state->addWidget(kv(QStringLiteral("Записей в журнале"), QString::number(t.state.audit)));
    place(state);

    // This computer's slow frames, read afresh with the page.
    auto *lags = new Block(QStringLiteral("Подвисания на этом устройстве"));
    lags->setObjectName(QStringLiteral("techLags"));
    // The list is local to this computer and not part of the payload, so a mere tab pick reads it
    // again as well.
    const QList<Lag> all = Watch::lags();
    if (all.isEmpty()) {
        auto *none = textLabel(QStringLiteral("Не было"), Tl::Text::mutedLabel);
        none->setObjectName(QStringLiteral("lagsNone"));
        lags->addWidget(none);
    }
    // At most Tech::lagsShown rows are made, named lag0, lag1 and so on by position; an empty list
    // skips the loop and leaves «Не было».
    for (int i = 0; i < qMin(int(all.size()), Tech::lagsShown); ++i) {
        const Lag &lag = all.at(i);
        auto *line = new QWidget;
        line->setObjectName(QStringLiteral("lag%1").arg(i));
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(textLabel(Tech::lagWhere(lag), Tl::Text::label.withColor(Tl::soft)), 1);
        // A lag of exactly lagAmberMs is already amber.
        auto *secs = textLabel(Tech::lagSeconds(lag.ms),
                               Tl::Text::bodyBold.withColor(lag.ms >= Tech::lagAmberMs ? Tl::amber : Tl::text));
        secs->setObjectName(QStringLiteral("lagSeconds"));
        row->addWidget(secs);
        lags->addWidget(line);
    }
    place(lags);

    // The server's data checks.
    auto *checks = new Block(QStringLiteral("Проверка данных"));
    checks->setObjectName(QStringLiteral("techChecks"));
    const Tech::Tinted head = Tech::checksHead(t.checks);
    auto *headLabel = textLabel(head.text, Tl::Text::noteStrong.withColor(head.color.value_or(Tl::text)));
    headLabel->setObjectName(QStringLiteral("checksHead"));
    checks->setTrailing(headLabel);
    for (const TechCheck &c : t.checks) {
        auto *line = new QWidget;
        auto *row = plainRow(line, Tl::Gap::line);
        const Tech::Tinted mark = Tech::checkMark(c);
        auto *markLabel = textLabel(mark.text, Tl::Text::bodyBold.withColor(mark.color.value_or(Tl::text)));
        markLabel->setObjectName(QStringLiteral("checkMark"));
        // One fixed width for the marks keeps the titles below each other, whatever the mark's
        // text.
        markLabel->setFixedWidth(Tl::Gap::block);
        row->addWidget(markLabel, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(Tl::Gap::hair);
        texts->addWidget(textLabel(c.title, Tl::Text::label, {.wrap = true}));
        if (!c.detail.isEmpty())
            texts->addWidget(hintLabel(c.detail));
        row->addLayout(texts, 1);
        checks->addWidget(line);
    }
    _checksBox->addWidget(checks);

    // The journal widget stays and just gets new data, so the picked tab survives a refresh. Its
    // scroll goes back to the top, as setEntries() resets it.
    _journal->setData(t.log, _logTab);
}

// Filters what is already loaded, without a request. Before the first payload the tab is merely
// remembered.
void TechScreen::selectLogTab(const QString &tab)
{
    _logTab = tab;
    rebuild();
}

void TechScreen::openDevForm()
{
    // The form starts from the developer's current login, so there is nothing to open before the
    // first payload.
    if (_shown)
        openSheet(this, new TechDevForm(_shown->dev, this));
}

void TechScreen::openWipe() { openSheet(this, new TechWipeForm(this)); }

void TechScreen::toggleDev()
{
    if (_toggling)
        return;
    runReported(runToggle(), QStringLiteral("доступ разработчика"));
}

QCoro::Task<> TechScreen::runToggle()
{
    // The press is claimed before the flag goes up: a refused press returns here and cannot leave
    // _toggling set. The press object lives in the coroutine until it ends.
    const Press press(this, QStringLiteral("dev"));
    if (!press)
        co_return;
    _toggling = true;
    const QPointer<TechScreen> self(this);
    try {
        // The request carries no on or off value, so two overlapping calls could undo each other;
        // the _toggling test in toggleDev() keeps them apart. Catching the error here lets the
        // flag be lowered after a failure too.
        co_await Tech::postDevToggle();
    } catch (...) {
        // Nothing shows: the page stays as it was and the error is reported.
        Watch::caught(std::current_exception(), QStringLiteral("доступ разработчика"));
    }
    // The page may have been closed during the wait, and then there is no flag left to lower.
    if (self)
        _toggling = false;
}

void TechScreen::unlock()
{
    if (_unlocking)
        return;
    runReported(runUnlock(), QStringLiteral("блокировка входа"));
}

QCoro::Task<> TechScreen::runUnlock()
{
    // The flag goes up before rebuild(), which then replaces the button with the «Снимаю…» one.
    // The second rebuild() below needs the flag down again to bring back the normal button.
    _unlocking = true;
    rebuild();
    const QPointer<TechScreen> self(this);
    WriteReport report;
    report.done = QStringLiteral("Блокировка снята — можно входить");
    // The lambda and the report are named locals, so they stay alive in the coroutine for the
    // whole wait.
    const auto sending = [] { return Tech::postUnlock(); };
    co_await runWrite(this, Press(this, QStringLiteral("unlock")), sending, report);
    if (!self)
        co_return;
    // Reached once runWrite() returns with the page still open. The redraw uses _shown as it is
    // now, which may be a newer payload than the one the press was made on.
    _unlocking = false;
    rebuild();
}

void TechScreen::clearErrors()
{
    if (_clearing)
        return;
    runReported(runClearErrors(), QStringLiteral("журнал ошибок"));
}

QCoro::Task<> TechScreen::runClearErrors()
{
    const Press press(this, QStringLiteral("errors"));
    if (!press)
        co_return;
    // Raised before the question is asked, so a second press while the dialog is open does not
    // open another. Both the «Отмена» path and the end of the write must lower it.
    _clearing = true;
    const QPointer<TechScreen> self(this);
    // Cleared errors are gone for good: asked first.
    const ConfirmAsk ask{.title = QStringLiteral("Очистить ошибки?"),
                         .text = QStringLiteral("Записи об ошибках уйдут из журнала — вернуть их будет нельзя."),
                         .no = QStringLiteral("Отмена"),
                         .yes = QStringLiteral("Очистить"),
                         .yesKey = QStringLiteral("clearErrorsYes"),
                         .danger = true};
    const ConfirmAnswer answer = co_await askConfirm(this, ask);
    // A page closed while the dialog was open ends the action here, before anything is posted.
    if (!self)
        co_return;
    if (!answer.yes) {
        _clearing = false;
        co_return;
    }
    try {
        co_await Tech::postClearErrors();
    } catch (...) {
        Watch::caught(std::current_exception(), QStringLiteral("журнал ошибок"));
    }
    // Lowered after success and failure alike, since the catch above swallows the error once it is
    // reported.
    if (self)
        _clearing = false;
}
