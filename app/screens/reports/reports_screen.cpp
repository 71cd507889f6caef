/*
 * Runs the reports section, which shows either a tabbed page or, in its place, the page of one
 * past shift; _detailNumber decides which of them rebuild() makes. The tabbed page has a strip of
 * tabs, a row with the shift's name and the PDF button, and a body made anew for each tab. The
 * chosen tab, month, spending filter and cashier live in the screen, so they outlast the widgets
 * and are passed to the next body. Picking a tab or stepping the month ends in rebuildBody(),
 * while syncRow() only updates the row. buildTabbed() must create the strip's host, the row and
 * the body before it calls syncTabs() and rebuildBody().
 */
#include "screens/reports/reports_screen.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "core/errors.h"
#include "core/formats.h"
#include "core/data/reports_money.h"
#include "core/session.h"
#include "screens/reports/report_shifts.h"
#include "screens/reports/report_views.h"
#include "screens/reports/reports_finance.h"
#include "screens/reports/reports_money.h"
#include "screens/reports/reports_period.h"
#include "screens/reports/reports_spend.h"
#include "screens/section.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/clear_layout.h"
#include "widgets/kit_page.h"
#include "widgets/lazy_grid.h"
#include "widgets/month_switch.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/save_pdf.h"
#include "widgets/skeleton.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/toast.h"

// The registration happens in this static object's constructor, before the section is first
// opened; the lambda makes a new screen each time it is called.
static SectionRegistration registration(QStringLiteral("reports"),
                                        [](const Section &, const QString &, GoFn) { return new ReportsScreen; });

namespace {

constexpr int kFrameRadius = 8;

// These tabs draw the current shift's report. rebuildBody() and syncRow() both rely on this test,
// so a further tab of that sort has to be added here.
bool shiftTab(const QString &tab)
{
    return tab == ReportTab::overview || tab == ReportTab::bar || tab == ReportTab::pc;
}

// The small framed line that names the shift the tabs show.
class FramedText : public QLabel {
public:
    FramedText()
    {
        setObjectName(QStringLiteral("reportShift"));
        setTextStyle(this, Tl::Text::note.withColor(Tl::soft));
        setContentsMargins(Tl::Gap::line, Tl::Gap::tight + 2, Tl::Gap::line, Tl::Gap::tight + 2);
        // Maximum keeps the frame as narrow as its text; the stretch at the end of the row takes
        // the spare width.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Tl::outline, Tl::ruleWidth));
        p.setBrush(Qt::NoBrush);
        // The pen is centred on the path, so the half-pixel inset keeps a thin line whole inside
        // the widget: a rect 100 wide is framed from 0.5 to 99.5.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kFrameRadius, kFrameRadius);
        // Only one painter may be active on a widget at a time, so this one ends before QLabel
        // opens its own for the text.
        p.end();
        QLabel::paintEvent(event);
    }
};

// Null parts are not filtered out, so the lists passed in must hold real widgets.
QWidget *blocks(const QList<QWidget *> &parts)
{
    auto *w = new QWidget;
    auto *v = plainColumn(w, Tl::Gap::block);
    for (QWidget *p : parts)
        v->addWidget(p);
    return w;
}

QWidget *noShiftsCard()
{
    auto *card = new TlCard(new EmptyNote(QStringLiteral("Смен пока нет")));
    card->setObjectName(QStringLiteral("noShifts"));
    card->setPadding(Tl::cardPadding);
    return card;
}

// Every part of the body made and laid out, so the photograph holds the
// whole report and not only what was scrolled to.
void settleForCapture(QWidget *body)
{
    // makeUpTo takes the index of the last cell wanted: 20 cells give 19. An empty grid is
    // skipped, as it would give -1.
    for (LazyGrid *grid : body->findChildren<LazyGrid *>())
        if (grid->count() > 0)
            grid->makeUpTo(grid->count() - 1);
    // New cells post layout requests, and handling one can post another for the parent. Repeating
    // the pass lets sizes travel up through nested layouts at once, while other kinds of posted
    // events stay queued.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

} // namespace

ReportsScreen::ReportsScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("reportsScreen"));
    _month = clubMonth(this->now());
    _root = new QVBoxLayout(this);
    _root->setContentsMargins(0, 0, 0, 0);
    // The tabs must be known before rebuild() below, since tab() resolves the selection against
    // them.
    _tabs = Reports::tabs(sessionProvider().valueOr(Session{}).me);
    sessionProvider().watch(this, [this] { syncTabs(); });

    readAgainOnF5(this, [this] {
        // With a past shift open, its report is the only one on screen, so nothing else is read
        // again.
        if (_detailNumber) {
            shiftReportProvider(*_detailNumber).refresh();
            return;
        }
        // Refreshed whatever the tab, because every tab carries the view of the current shift's
        // report, if only for its failure.
        shiftReportProvider().refresh();
        if (tab() == ReportTab::month)
            monthReportProvider(monthKey()).refresh();
        if (tab() == ReportTab::shifts)
            shiftsReportProvider(monthKey()).refresh();
        // The money and bank tabs keep their own period, so the live widget is asked for it;
        // findChild gives null when that tab is not built.
        if (auto *money = findChild<MoneyTab *>())
            moneyReportProvider(money->query()).refresh();
        if (tab() == ReportTab::spend)
            spendReportProvider(monthKey()).refresh();
        if (auto *bank = findChild<BankTab *>()) {
            const auto [from, to] = Reports::bankRange(bank->period(), this->now());
            bankReportProvider(from, to).refresh();
        }
    });
    rebuild();
}

QDateTime ReportsScreen::now() const { return clockNow(); }

// _tab is the key last asked for; this is the one that holds among the tabs now allowed. Code that
// needs the shown tab must call this and not read _tab.
QString ReportsScreen::tab() const { return Reports::currentTab(_tabs, _tab); }

void ReportsScreen::selectTab(const QString &key)
{
    if (key == _tab)
        return;
    _tab = key;
    // The spending filter is dropped on a change of tab, while the month and the cashier are kept.
    _spendFilter = Reports::allKinds;
    if (_strip)
        _strip->setSelected(tab());
    rebuildBody();
}

// Forward steps stop where canStepForward says so; steps back have no limit here.
void ReportsScreen::stepMonth(int delta)
{
    const QDate next = _month.addMonths(delta);
    if (delta > 0 && !Reports::canStepForward(_month, now()))
        return;
    // The month is pinned to its first day, so a day number never carries over from one month to
    // the next.
    _month = QDate(next.year(), next.month(), 1);
    rebuildBody();
}

void ReportsScreen::openShift(qint64 number)
{
    _detailNumber = number;
    rebuild();
}

// The tab, month and cashier were not touched while the shift was open, so the reader returns to
// the same list.
void ReportsScreen::closeShift()
{
    _detailNumber.reset();
    rebuild();
}

void ReportsScreen::rebuild()
{
    // The page may be what was tapped: it leaves the tree now and goes later.
    for (QWidget *old : {static_cast<QWidget *>(_page.data()), static_cast<QWidget *>(_detail.data())}) {
        if (!old)
            continue;
        _root->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    // deleteLater() leaves the old widgets alive for a while, so the pointers are cleared by hand.
    // A null _body also makes rebuildBody() do nothing while a past shift is shown.
    _page = nullptr;
    _detail = nullptr;
    _body = nullptr;
    if (_detailNumber) {
        // The current shift's report is not watched while a past shift stands.
        _detail = new ShiftDetailPage(*_detailNumber, [this] { closeShift(); });
        _root->addWidget(_detail);
        return;
    }
    buildTabbed();
}

void ReportsScreen::buildTabbed()
{
    _page = new KitPage(QStringLiteral("Отчёты"));
    _page->setObjectName(QStringLiteral("reportsPage"));

    _stripHost = new QWidget;
    auto *stripLayout = new QVBoxLayout(_stripHost);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    _page->addBlock(_stripHost, {.reveal = false, .gapAfter = Tl::Gap::line});

    _row = new QWidget;
    _row->setObjectName(QStringLiteral("reportRow"));
    auto *row = plainRow(_row, Tl::Gap::line);
    _shiftLine = new FramedText;
    row->addWidget(_shiftLine);
    BtnLook outlined;
    outlined.icon = QStringLiteral("download");
    _pdf = new Btn(QStringLiteral("Скачать PDF"), [this] { exportPdf(); }, outlined);
    _pdf->setObjectName(QStringLiteral("reportPdf"));
    row->addWidget(_pdf);
    row->addStretch(1);
    _page->addBlock(_row, {.reveal = false, .gapAfter = Tl::Gap::block});

    _body = new QWidget;
    _body->setObjectName(QStringLiteral("reportBody"));
    // The body paints the page's colour itself, so it has a background even when it is drawn apart
    // from the page.
    _body->setAutoFillBackground(true);
    QPalette pal = _body->palette();
    pal.setColor(QPalette::Window, Tl::page);
    _body->setPalette(pal);
    markPdfArea(_body);
    plainColumn(_body);
    _page->addBlock(_body, {.reveal = false, .gapAfter = 0});

    _root->addWidget(_page);
    // The watch is tied to the page and not to the screen, so it goes with the page and rebuilds
    // do not pile up watches.
    shiftReportProvider().watch(_page, [this] { syncRow(); });
    // The former strip belongs to the page being removed. Clearing the pointer makes syncTabs()
    // build a new one in the new host; it does not fill the body for a first strip, hence the
    // explicit rebuildBody() after it.
    _strip = nullptr;
    syncTabs();
    rebuildBody();
}

// Runs on every change of the session as well as from buildTabbed(). _tabs is renewed even when
// there is no strip to update, so tab() follows the rights at once.
void ReportsScreen::syncTabs()
{
    _tabs = Reports::tabs(sessionProvider().valueOr(Session{}).me);
    if (!_stripHost)
        return;
    // A strip per set of tabs: the rights changed, the strip follows.
    PageTabs::Tabs shown(_tabs.begin(), _tabs.end());
    // Taken before the strip may be replaced: it is the tab the body was built for, and empty when
    // there was no strip.
    const QString before = _strip ? _strip->selected() : QString();
    bool same = false;
    if (_strip) {
        QList<QString> keys;
        for (const auto &t : _tabs)
            keys << t.first;
        // The strip carries its keys as a property, and the same keys in the same order keep it. A
        // change in a label alone does not replace it.
        same = _strip->property("tabKeys").toStringList() == QStringList(keys);
    }
    if (!same) {
        if (_strip) {
            // Deletion comes later, so the old strip is hidden now; otherwise both would be seen
            // until then.
            _strip->hide();
            _strip->deleteLater();
        }
        _strip = new PageTabs(shown, tab(), false);
        _strip->setObjectName(QStringLiteral("reportTabs"));
        QStringList keys;
        for (const auto &t : _tabs)
            keys << t.first;
        _strip->setProperty("tabKeys", keys);
        connect(_strip, &PageTabs::changed, this, &ReportsScreen::selectTab);
        _stripHost->layout()->addWidget(_strip);
    }
    // If the shown tab is no longer among the allowed ones, tab() gives another key and the body
    // must follow. Before the first strip the key is empty, and the rebuild is left to
    // buildTabbed().
    if (before != tab()) {
        _strip->setSelected(tab());
        if (!before.isEmpty())
            rebuildBody();
    }
}

// Made anew with each body, so the title and the state of the forward arrow are set once and need
// no later update.
QWidget *ReportsScreen::monthRow()
{
    auto *nav = new MonthSwitch(QStringLiteral("repMonthPrev"), QStringLiteral("repMonthNext"), QStringLiteral("repMonth"));
    nav->setTitle(monthTitle(_month, TitleCase::Lower));
    nav->setNextEnabled(Reports::canStepForward(_month, now()));
    connect(nav, &MonthSwitch::stepped, this, [this](int delta) {
        // The row itself goes with the step: the body is made again later.
        QTimer::singleShot(0, this, [this, delta] { stepMonth(delta); });
    });
    return nav;
}

void ReportsScreen::rebuildBody()
{
    if (!_body)
        return;
    clearLayout(_body->layout());
    auto *layout = static_cast<QVBoxLayout *>(_body->layout());
    const QString current = tab();

    // The current shift's report: its failure stands first on every tab;
    // on the shift tabs it is the tab.
    const bool ofShift = shiftTab(current);
    // The key is captured by value because the view may call this much later, when the data
    // arrives. On tabs not about the shift, loaded data gives an empty widget.
    _current = AsyncView::make<ShiftReport>(&shiftReportProvider(), [current](const ShiftReport &r) -> QWidget * {
        if (!shiftTab(current))
            return new QWidget;
        if (!r.shift)
            return noShiftsCard();
        if (current == ReportTab::bar)
            return blocks(reportBar(r));
        if (current == ReportTab::pc)
            return blocks(reportPc(r));
        return blocks(reportOverview(r));
    });
    _current->setObjectName(QStringLiteral("currentReport"));
    _current->setLook(AsyncView::Look::Block);
    _current->setErrorKey(QStringLiteral("reportRetry"));
    // On the other tabs the view should show only a failure: no placeholder while loading and no
    // gap after it.
    if (!ofShift) {
        _current->setPlaceholder([]() -> QWidget * { return nullptr; });
        _current->setGapAfter(0);
    }
    layout->addWidget(_current);

    QList<QWidget *> parts;
    if (current == ReportTab::month) {
        parts << monthRow() << new MonthTab(monthKey());
    } else if (current == ReportTab::bank) {
        parts << new BankTab(nullptr);
    } else if (current == ReportTab::spend) {
        auto *spend = new SpendTab(monthKey(), _spendFilter);
        // The filter is only noted here, with no rebuild; the SpendTab made after a month step
        // starts with it.
        connect(spend, &SpendTab::filterChanged, this, [this](const QString &f) { _spendFilter = f; });
        parts << monthRow() << spend;
    } else if (current == ReportTab::money) {
        // A new visit to the tab starts on this month.
        parts << new MoneyTab(nullptr);
    } else if (current == ReportTab::period) {
        parts << new PeriodBlocks(nullptr);
    } else if (current == ReportTab::shifts) {
        MonthShiftsView::Hooks hooks;
        // stepMonth() clears the body at once, and with it the view this call comes from, so the
        // step waits for the event loop. Opening a shift may run directly, since rebuild() removes
        // the page through deleteLater().
        hooks.step = [this](int delta) { QTimer::singleShot(0, this, [this, delta] { stepMonth(delta); }); };
        hooks.cashier = [this](const QString &c) { _cashier = c; };
        hooks.open = [this](qint64 number) { openShift(number); };
        parts << new MonthShiftsView(_month, _cashier, now(), hooks);
    }
    for (QWidget *p : parts) {
        layout->addSpacing(Tl::Gap::block);
        layout->addWidget(p);
    }
    layout->addSpacing(Tl::Gap::block);
    syncRow();
}

// The row depends on the tab, the state of the current shift's report and _busy, so this is called
// again whenever one of them changes.
void ReportsScreen::syncRow()
{
    if (!_row)
        return;
    const QString current = tab();
    const ProviderBase &provider = shiftReportProvider();
    const auto &value = shiftReportProvider().value();
    // The shift's line needs all three: a shift tab, a provider in its data state and a value,
    // which is dereferenced just below.
    const bool line = shiftTab(current) && AsyncView::stateOf(provider) == AsyncView::State::Data && value;
    if (line)
        _shiftLine->setText(Reports::shiftLine(value->shift));
    _shiftLine->setVisible(line);
    _pdf->setVisible(Reports::hasPdf(current));
    _pdf->setText(_busy ? QStringLiteral("Готовлю PDF…") : QStringLiteral("Скачать PDF"));
    // The two captions differ in width, so the layout is told to ask for the button's size again.
    _pdf->updateGeometry();
    // With neither a shift line nor a PDF the whole row is hidden, so no empty strip is left above
    // the body.
    _row->setVisible(line || Reports::hasPdf(current));
}

// Named after the shown tab's label and the club's calendar date, not the computer's.
QString ReportsScreen::pdfFileName() const
{
    QString label;
    for (const auto &t : _tabs)
        if (t.first == tab())
            label = t.second;
    return Reports::pdfName(label, clubClock(now()).date());
}

void ReportsScreen::exportPdf()
{
    if (_busy)
        return;
    // Stays set until the end of runExport(), so further presses do nothing, even while the save
    // dialog runs its own event loop.
    _busy = true;
    syncRow();
    // The button says it is busy before the photograph and the dialog hold the loop.
    QTimer::singleShot(0, this, [this] { runExport(); });
}

void ReportsScreen::runExport()
{
    const QPointer<ReportsScreen> self(this);
    // The name is fixed before the dialog opens, as the screen may be gone afterwards.
    const QString name = pdfFileName();
    QString message;
    try {
        std::optional<QByteArray> pdf;
        if (_body) {
            settleForCapture(_body);
            pdf = capturePdf(_body);
        }
        // Without a picture, or when savePdf returns false, the message stays empty and no toast
        // appears.
        if (pdf && savePdf(*pdf, name))
            message = QStringLiteral("PDF сохранён");
    } catch (...) {
        message = QStringLiteral("Не получилось сохранить PDF: ") + errorText(std::current_exception());
    }
    // The dialog is modal: the section may have gone while it was open.
    if (!self)
        return;
    if (!message.isEmpty())
        toast(this, message);
    // Reached after success, failure and an unsaved file alike, so the button comes back in each
    // case while the screen lives.
    _busy = false;
    syncRow();
}
