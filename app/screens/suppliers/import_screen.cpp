/*
 * Builds the data transfer sheet and drives its two back-end calls. The constructor lays out the
 * fixed widgets, then load() fetches the counts; from then on run() posts a trial or a real
 * transfer. Both coroutines store their outcome in the fields and call sync(), which alone decides
 * what is shown and what the buttons do, and then emit settled(). After each wait they check that
 * the sheet still exists and is not closing before they touch a member.
 */
#include "screens/suppliers/import_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/errors.h"
#include "core/theme.h"
#include "screens/section.h"
#include "widgets/btn.h"
#include "widgets/clear_layout.h"
#include "widgets/confirm_dialog.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/toast.h"
#include "widgets/write_run.h"

namespace {

// Used both for the layout margins and in the height and size sums below; the two must agree, or
// the sheet is measured wrongly.
constexpr int kPad = Tl::cardPadding;

// The thin line above each section's outcome.
class Rule : public QWidget {
public:
    Rule() { setFixedHeight(Tl::ruleWidth); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Tl::outline); }
};

// The settings page opens the sheet through this hook.
const bool importRegistered = [] {
    // Runs while statics are initialised, so the hook is set without anyone calling into this
    // code. The bool only gives the lambda something to initialise.
    registerDataImport([](QWidget *context) { runForm(context, new ImportSheet); });
    return true;
}();

} // namespace

QCoro::Task<bool> showImport(QWidget *context)
{
    // The sheet's own result is dropped: the caller gets false even after a finished transfer, so
    // it cannot learn from this whether data moved.
    co_await showSheet(context, new ImportSheet);
    co_return false;
}

ImportSheet::ImportSheet(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("importSheet"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(kPad, kPad, kPad, kPad);
    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setMaximumWidth(Tl::formMaxWidth);
    _scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    // Centred at its widest, the full width below that.
    auto *centre = new QHBoxLayout;
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addStretch(1);
    // The large stretch factor against 1 and 1 gives the scroll area nearly the whole width, until
    // its maximum width stops it and the side stretches share the rest.
    centre->addWidget(_scroll, Tl::formMaxWidth);
    centre->addStretch(1);
    outer->addLayout(centre);

    _inner = new QWidget;
    _column = plainColumn(_inner, Tl::Gap::line);

    QLabel *title = textLabel(QStringLiteral("Перенос данных"), Tl::Text::sheetTitle,
                              {.wrap = true, .align = Qt::AlignCenter});
    title->setObjectName(QStringLiteral("importTitle"));
    _column->addWidget(title);
    _column->addWidget(hintLabel(QStringLiteral("Из текущей Tillora — сотрудники (без PIN), настройки, тарифы, товары, "
                                                "поставщики, платежи, квитанции, зарплата, кредиты, брони, вещи, "
                                                "задачи, история смен, неоплаченные счета. Orvo Bank и 1С начнутся "
                                                "заново."),
                                 QStringLiteral("importAbout")));

    _errorLine = textLabel(QString(), Tl::Text::label.withColor(Tl::red), {.wrap = true});
    _errorLine->setObjectName(QStringLiteral("importError"));
    _column->addWidget(_errorLine);

    _spinner = new Spinner(Tl::markSize * 2, Tl::bronze);
    _spinner->setObjectName(QStringLiteral("importLoading"));
    _column->addWidget(_spinner, 0, Qt::AlignHCenter);

    // Plain text in amber: the command is the back end's deployment to run
    // by hand; the sheet never runs or links anything.
    _notReady = textLabel(QStringLiteral("Доступ к данным текущей Tillora ещё не открыт. Запустите в Git Bash: "
                                         "bash /c/Tillora2/deploy/grant-import-read.sh"),
                          Tl::Text::label.withColor(Tl::amber), {.wrap = true});
    _notReady->setObjectName(QStringLiteral("importNotReady"));
    _notReady->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _column->addWidget(_notReady);

    // Groups the source line and both buttons, so sync() shows or hides them with one call.
    _ready = new QWidget;
    auto *readyCol = plainColumn(_ready, Tl::Gap::line);
    _source = textLabel(QString(), Tl::Text::body, {.wrap = true});
    _source->setObjectName(QStringLiteral("importSource"));
    readyCol->addWidget(_source);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(Tl::Gap::head);
    // Both buttons start without a handler; sync() gives them one once the counts say the source
    // is ready.
    _check = new Btn(QStringLiteral("Проверить"), {}, {});
    _check->setObjectName(QStringLiteral("importCheck"));
    BtnLook filled;
    filled.primary = true;
    _transfer = new Btn(QStringLiteral("Перенести"), {}, filled);
    _transfer->setObjectName(QStringLiteral("importRun"));
    for (Btn *b : {_check, _transfer}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(b, 1);
    }
    readyCol->addLayout(buttons);
    _column->addWidget(_ready);

    _resultsBox = new QWidget;
    _resultsColumn = new QVBoxLayout(_resultsBox);
    _resultsColumn->setContentsMargins(0, Tl::Gap::tight, 0, 0);
    _resultsColumn->setSpacing(Tl::Gap::item);
    _column->addWidget(_resultsBox);
    _column->addStretch(1);

    _scroll->setWidget(_inner);
    // setWidget() turns the widget's background fill on, so both fills are switched off after it;
    // earlier, the call would undo the first.
    _inner->setAutoFillBackground(false);
    _scroll->viewport()->setAutoFillBackground(false);
    // What grows (results, an error) resizes the sheet.
    _inner->installEventFilter(this);

    // Drawn once before the read, so the spinner stands from the start. The task load() returns is
    // dropped: a QCoro coroutine starts at the call and carries on without it.
    sync();
    load();
}

bool ImportSheet::eventFilter(QObject *watched, QEvent *event)
{
    // The content sits inside a scroll area, so its growth does not by itself make the sheet's
    // parent ask for a new height. The event is passed on, not swallowed.
    if (watched == _inner && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

// The height of the content at the width left inside the padding, capped by the window. In a
// window 1000 high the content gets at most 850, plus the two paddings; beyond that it scrolls.
int ImportSheet::heightForWidth(int width) const
{
    const int inner = qMin(Tl::formMaxWidth, width - 2 * kPad);
    const int natural = _column->totalHeightForWidth(inner) + 2 * kPad;
    // A sheet not yet placed in a window is its own window(); capping it by its own height would
    // make the result depend on itself.
    if (QWidget *w = window(); w && w != this)
        return qMin(natural, int(w->height() * 0.85) + 2 * kPad);
    return natural;
}

QSize ImportSheet::sizeHint() const
{
    // At this width the inner width comes out as exactly formMaxWidth, the widest the content
    // gets.
    const int w = Tl::formMaxWidth + 2 * kPad;
    return {w, heightForWidth(w)};
}

// A closing sheet can still be alive, so a QPointer check alone is not enough. Without a host the
// sheet counts as open.
bool ImportSheet::gone() const
{
    const SheetHost *host = SheetHost::of(this);
    return host && host->closing();
}

QCoro::Task<> ImportSheet::load()
{
    // Turns null if the sheet is destroyed during the wait; it has to be tested before gone(),
    // which uses the sheet.
    const QPointer<ImportSheet> self(this);
    std::optional<ImportCounts> counts;
    std::optional<QString> failed;
    try {
        counts = co_await DataImport::loadCounts();
    } catch (...) {
        failed = errorText(std::current_exception());
    }
    if (!self || gone())
        co_return;
    // Just one of the two is set here, so the spinner stops either way. After a failure there are
    // no counts, and run() then refuses to start.
    _counts = counts;
    _error = failed;
    sync();
    Q_EMIT settled();
}

QCoro::Task<> ImportSheet::run(bool dryRun)
{
    // Held from the press, across the question: one run per press.
    const Press press(this, QStringLiteral("run"));
    if (!press || _busy || !_counts || !_counts->ready)
        co_return;
    const QPointer<ImportSheet> self(this);
    if (!dryRun) {
        ConfirmAsk ask;
        ask.title = QStringLiteral("Перенести данные?");
        ask.text = QStringLiteral("Данные текущей Tillora будут записаны в 2.0. Уже перенесённое пропускается — "
                                  "двойных записей не будет. Текущая Tillora не меняется.");
        ask.no = QStringLiteral("Отмена");
        ask.yes = QStringLiteral("Перенести");
        ask.yesKey = QStringLiteral("importConfirm");
        ask.noKey = QStringLiteral("importCancel");
        const ConfirmAnswer answer = co_await askConfirm(this, ask);
        // The question may stand for long, so everything is checked again. The order matters: self
        // comes first, since the other tests read the sheet.
        if (!self || gone() || !answer.yes || _busy)
            co_return;
    }
    // Set before sync(), which then takes the handlers off both buttons; _runDry tells it which of
    // them shows the progress text. Results of an earlier run stay on view meanwhile.
    _busy = true;
    _error.reset();
    _runDry = dryRun;
    sync();
    std::optional<ImportRun> outcome;
    std::optional<QString> failed;
    try {
        outcome = co_await DataImport::postRun(dryRun);
    } catch (...) {
        failed = errorText(std::current_exception());
    }
    // Closed meanwhile: the outcome is dropped, and nothing is told.
    if (!self || gone())
        co_return;
    _busy = false;
    if (outcome) {
        _results = outcome->results;
        // Kept apart from _runDry, as it describes the list on view. If a trial succeeds and the
        // transfer after it fails, _runDry is false but _shownDry stays true, and the old list
        // keeps its trial heading beside the new error.
        _shownDry = dryRun;
        if (!dryRun)
            toast(this, QStringLiteral("Данные перенесены"));
    } else {
        _error = failed;
    }
    sync();
    Q_EMIT settled();
}

// Redraws from the fields alone, so it can be called at any time. No counts and no error shows the
// spinner; counts that are not ready show the amber text; ready counts show the source and
// buttons, joined by the error line if a run failed.
void ImportSheet::sync()
{
    _errorLine->setText(_error.value_or(QString()));
    _errorLine->setVisible(_error.has_value());
    _spinner->setVisible(!_counts && !_error);
    const bool ready = _counts && _counts->ready;
    _notReady->setVisible(_counts && !_counts->ready);
    _ready->setVisible(ready);
    if (ready) {
        _source->setText(DataImport::sourceLine(_counts->source));
        _check->setText(_busy && _runDry ? QStringLiteral("Проверяю…") : QStringLiteral("Проверить"));
        _transfer->setText(_busy && !_runDry ? QStringLiteral("Переношу…") : QStringLiteral("Перенести"));
        const QPointer<ImportSheet> self(this);
        // An empty function while busy leaves the button without an action. Handlers are set anew
        // on each sync(), so they follow _busy only if sync() is called after it changes.
        _check->setOnPressed(_busy ? std::function<void()>() : [self] {
            if (self)
                self->run(true);
        });
        _transfer->setOnPressed(_busy ? std::function<void()>() : [self] {
            if (self)
                self->run(false);
        });
        _check->updateGeometry();
        _transfer->updateGeometry();
    }
    syncResults();
}

void ImportSheet::syncResults()
{
    // The list is built from scratch on each sync(), so pointers to its labels must not be kept.
    // Clearing comes before the early return, so nothing old is left behind.
    clearLayout(_resultsColumn);
    _resultsBox->setVisible(_results.has_value());
    if (!_results)
        return;
    QLabel *heading = textLabel(_shownDry ? QStringLiteral("Проверка — ничего не записано. Так перенесётся:")
                                          : QStringLiteral("Перенесено:"),
                                Tl::Text::title, {.wrap = true});
    heading->setObjectName(QStringLiteral("importHeading"));
    _resultsColumn->addWidget(heading);
    for (const ImportResult &r : *_results) {
        _resultsColumn->addWidget(new Rule);
        auto *row = new QHBoxLayout;
        row->setSpacing(Tl::Gap::line);
        QLabel *label = textLabel(r.label, Tl::Text::body, {.wrap = true});
        label->setObjectName(QStringLiteral("importLabel_") + r.section);
        row->addWidget(label, 1);
        // Green only when something was added; a section with zero added stays muted.
        QLabel *counts = textLabel(DataImport::countsText(r, _shownDry),
                                   Tl::Text::labelStrong.withColor(r.added > 0 ? Tl::green : Tl::muted),
                                   {.align = Qt::AlignRight | Qt::AlignVCenter});
        counts->setObjectName(QStringLiteral("importRes_") + r.section);
        row->addWidget(counts, 0);
        _resultsColumn->addLayout(row);
        // The notes of a section are one label, however many the back end sends.
        const QStringList notes = DataImport::noteLines(r);
        // No label is made for a section without notes, which would otherwise leave an empty gap
        // in the column.
        if (!notes.isEmpty()) {
            QLabel *n = textLabel(notes.join(QLatin1Char('\n')), Tl::Text::mutedCaption, {.wrap = true});
            n->setObjectName(QStringLiteral("importNotes_") + r.section);
            _resultsColumn->addWidget(n);
        }
    }
}
