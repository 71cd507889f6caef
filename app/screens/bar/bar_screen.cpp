/*
 * Puts the section's page together around one BarCart, shared by the side panel, the cart sheet,
 * the showcase and the floating button. Products come from their provider into the cart's offer
 * and from there, narrowed by tab and search, to the showcase; a tapped tile adds a piece, and the
 * cart's changed() redraws the rest. Both order panels end in submit(), which marks the cart busy,
 * posts a copy of it under its key and renews it only if the write was booked.
 */
#include "screens/bar/bar_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "core/data/bar.h"
#include "core/data/bar_sale.h"
#include "core/data/bar_writes.h"
#include "core/data/roles.h"
#include "core/formats.h"
#include "core/session.h"
#include "core/shift.h"
#include "core/theme.h"
#include "screens/bar/bar_cart.h"
#include "screens/bar/bar_order_panel.h"
#include "screens/bar/bar_shift_view.h"
#include "screens/bar/bar_showcase.h"
#include "screens/section.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/celebrate.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_fields.h"
#include "widgets/icons.h"
#include "widgets/page_tabs.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/toast.h"
#include "widgets/write_run.h"

static SectionRegistration registration(QStringLiteral("bar"),
                                        [](const Section &, const QString &, GoFn) { return new BarScreen; });

namespace {

bool bartender()
{
    return isBartender(sessionController().session().me);
}

// A sheet of a fixed share of the window's height around a view.
class ShareSheet : public QWidget {
public:
    ShareSheet(QWidget *context, qreal share, QWidget *view) : _context(context), _share(share)
    {
        setProperty("bottomSheet", true);
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(Tl::Gap::block, Tl::Gap::tight, Tl::Gap::block, Tl::Gap::block);
        col->addWidget(view);
    }
    QSize sizeHint() const override
    {
        // The height follows the window: 900 at a share of 0.8 gives 720, and without a window the
        // base of 600 gives 480.
        const int h = _context && _context->window() ? _context->window()->height() : 600;
        return {480, qRound(h * _share)};
    }

private:
    QPointer<QWidget> _context;
    qreal _share;
};

} // namespace

BarScreen::BarScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("barScreen"));
    // The role is read once: the cart has no setter for the lounge flag, so the screen keeps one
    // mode for its whole life.
    _cart = new BarCart(bartender(), this);

    auto *row = plainRow(this);

    auto *main = new QWidget;
    auto *col = new QVBoxLayout(main);
    col->setContentsMargins(Tl::Gap::block, Tl::Gap::line, Tl::Gap::block, Tl::Gap::line);
    col->setSpacing(Tl::Gap::line);
    _title = textLabel(QStringLiteral("Бар"), Tl::Text::pageTitle);
    col->addWidget(_title);

    _tabs = new PageTabs(bar::categoryTabs(), _category);
    _tabs->setObjectName(QStringLiteral("barTabs"));
    connect(_tabs, &PageTabs::changed, this, [this](const QString &key) {
        _category = key;
        _tabs->setSelected(key);
        syncShowcase();
    });
    col->addWidget(_tabs);

    auto *tools = new QHBoxLayout;
    tools->setSpacing(Tl::Gap::line);
    _search = new FloatingField(QStringLiteral("Поиск товара"));
    _search->setObjectName(QStringLiteral("barSearch"));
    // textChanged() also fires when code sets the text, so the tiles follow the field however it
    // was filled.
    connect(_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        _query = text;
        syncShowcase();
    });
    tools->addWidget(_search);
    BtnLook outlined;
    outlined.icon = QStringLiteral("receipt_long");
    auto *shift = new Btn(QStringLiteral("Итоги смены"), [this] { openShift(); }, outlined);
    shift->setObjectName(QStringLiteral("barShift"));
    tools->addWidget(shift);
    _toolsGap = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    tools->addItem(_toolsGap);
    _tools = tools;
    col->addLayout(tools);

    _closedLine = textLabel(QStringLiteral("Смена закрыта — откройте смену в разделе «Касса»"),
                            Tl::Text::label.withColor(Tl::amber), {.wrap = true});
    _closedLine->setObjectName(QStringLiteral("barShiftClosed"));
    _closedLine->hide();
    col->addWidget(_closedLine);

    _scroll = new QScrollArea;
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _showcase = new Showcase;
    _scroll->setWidget(_showcase);
    _scroll->viewport()->setAutoFillBackground(false);
    // Set after setWidget(), which turns the widget's background fill on; done earlier, this would
    // be undone.
    _showcase->setAutoFillBackground(false);
    connect(_showcase, &Showcase::tapped, this, [this](qint64 id) { _cart->add(id, 1); });
    // The showcase stays once made: it shows the cart's counts.
    _body = AsyncView::standing(&productsProvider(), _scroll, [this] { syncProducts(); });
    _body->setLook(AsyncView::Look::Block);
    _body->setErrorKey(QStringLiteral("barRetry"));
    col->addWidget(_body, 1);
    row->addWidget(main, 1);

    // The cart's column with a thin line on its left.
    _side = new QWidget;
    _side->setObjectName(QStringLiteral("barSide"));
    _side->setFixedWidth(Tl::barSideWidth);
    _side->setAttribute(Qt::WA_StyledBackground);
    // Selecting by object name keeps the border off the widgets inside.
    _side->setStyleSheet(QStringLiteral("#barSide { border-left: 1px solid %1; }").arg(Tl::css(Tl::outline)));
    auto *sideCol = new QVBoxLayout(_side);
    sideCol->setContentsMargins(Tl::Gap::block, Tl::Gap::block, Tl::Gap::block, Tl::Gap::block);
    auto *sideScroll = new QScrollArea;
    sideScroll->setFrameShape(QFrame::NoFrame);
    sideScroll->setWidgetResizable(true);
    sideScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _panel = new OrderPanel(_cart, [this] { return submit(); });
    sideScroll->setWidget(_panel);
    sideScroll->viewport()->setAutoFillBackground(false);
    _panel->setAutoFillBackground(false);
    sideCol->addWidget(sideScroll);
    row->addWidget(_side);

    BtnLook floatLook;
    floatLook.primary = true;
    // The button has the screen as parent and sits in no layout, so placeFloat() must give it its
    // place after each resize or cart change.
    _float = new Btn(QString(), [this] { openCart(); }, floatLook, this);
    _float->setObjectName(QStringLiteral("openCart"));
    _float->hide();

    connect(_cart, &BarCart::changed, this, [this] {
        _showcase->setCart(_cart->cart());
        placeFloat();
    });
    shiftProvider().watch(this, [this] {
        // Until the shift is known it counts as open: a notice only.
        const auto &state = shiftProvider().value();
        _closedLine->setVisible(state && !state->open());
    });
    // watch() is for later changes; the same test is made once here for a shift that is already
    // loaded.
    const auto &state = shiftProvider().value();
    _closedLine->setVisible(state && !state->open());
    syncLayout();
}

bool BarScreen::lounge() const { return _cart->lounge(); }

void BarScreen::syncProducts()
{
    // Needs the products to be loaded. The cart takes the new offer first because syncShowcase()
    // reads the products back from it, so tiles and totals work from one list.
    const QStringList dropped = _cart->setOffered(bar::offered(productsProvider().value()->products));
    if (!dropped.isEmpty())
        toast(this, dropped.join(QStringLiteral(", ")) + QStringLiteral(" больше не продаётся — убрано из заказа"));
    syncShowcase();
}

void BarScreen::syncShowcase()
{
    _showcase->setProducts(bar::showcase(_cart->offered(), _category, _query));
    _showcase->setCart(_cart->cart());
}

void BarScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    syncLayout();
}

void BarScreen::syncLayout()
{
    // The window's width decides, not the screen's own, so whatever stands beside the screen does
    // not shift the breakpoint. A window of exactly the breakpoint's width counts as wide.
    const int windowWidth = window() ? window()->width() : width();
    _wide = windowWidth >= Tl::wideBreakpoint;
    _side->setVisible(_wide);
    _title->setVisible(!_wide);
    // 240 wide beside the button, or the whole row on a phone.
    if (_wide) {
        _search->setFixedWidth(Tl::searchWidth);
        _toolsGap->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    } else {
        // setFixedWidth() pins both the minimum and the maximum, so both are released for the
        // field to fill the row.
        _search->setMinimumWidth(0);
        _search->setMaximumWidth(QWIDGETSIZE_MAX);
        _toolsGap->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    }
    // A spacer already in a layout takes its new size only after the layout is invalidated.
    _tools->invalidate();
    placeFloat();
}

void BarScreen::placeFloat()
{
    const bool shown = !_wide && !_cart->cart().isEmpty();
    _float->setVisible(shown);
    if (!shown)
        return;
    _float->setText(QString::number(bar::pieces(_cart->cart())) + QStringLiteral(" шт · ") + moneyOrDash(_cart->total())
                    + QStringLiteral(" — ") + (_cart->lounge() ? QStringLiteral("записать") : QStringLiteral("к оплате")));
    const int h = qMax(48, _float->sizeHint().height());
    // On a screen 400 wide and 700 high with a 48 high button this is x 16, y 636, width 368: a
    // margin of 16 on three sides.
    _float->setGeometry(16, height() - 16 - h, width() - 32, h);
    _float->raise();
}

void BarScreen::openCart()
{
    auto *panel = new OrderPanel(_cart, [this] { return submit(); });
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(panel);
    scroll->viewport()->setAutoFillBackground(false);
    panel->setAutoFillBackground(false);
    auto *sheet = new ShareSheet(this, 0.8, scroll);
    sheet->setObjectName(QStringLiteral("cartSheet"));
    SheetHost *host = openSheet(this, sheet);
    // The sheet may be gone before a submit ends, so its host is held weakly.
    const QPointer<SheetHost> weak(host);
    auto close = [weak] {
        if (weak)
            weak->finish(true);
    };
    connect(panel, &OrderPanel::emptied, sheet, close);
    // submitted() comes after a failed submit too; the sheet then closes with the goods still in
    // the cart, since only a booked one is renewed.
    connect(panel, &OrderPanel::submitted, sheet, close);
}

void BarScreen::openShift()
{
    auto *sheet = new ShareSheet(this, 0.85, new BarShiftView);
    sheet->setObjectName(QStringLiteral("barShiftSheet"));
    openSheet(this, sheet);
}

QCoro::Task<> BarScreen::submit()
{
    // Both panels lead here, so the busy flag stops a second press from posting the cart while the
    // first is on its way.
    if (_cart->cart().isEmpty() || _cart->busy())
        co_return;
    // The success message counts the lines at their feed price; a sum past
    // what money can be is never sold (the panel says why).
    const std::optional<qint64> held = _cart->cart().priceSum(productsProvider().valueOr({}).products);
    if (!held || !_cart->total())
        co_return;
    const qint64 amount = *held;
    const QPointer<BarScreen> self(this);
    const bool lounge = _cart->lounge();
    // The trimmed guest is for the message only; the request gets the text as typed.
    const QString guest = _cart->guest().trimmed();
    // After a lost answer a changed cart asks before it is sent again.
    const QString key = _cart->clientId();
    // Copies taken before the wait: the attempt sends what was in the cart at the press, whatever
    // is edited later, and needs nothing from the screen.
    const PickedGoods cart = _cart->cart();
    const QString method = _cart->method(), guestTyped = _cart->guest();
    const SplitParts split = _cart->split();
    const std::function<QCoro::Task<>()> attempt = [=] {
        return lounge ? bar::postLounge(key, cart, guestTyped) : bar::postSale(key, cart, method, split);
    };
    // self is read when the write runs, so a screen closed by then is passed as null.
    std::function<QCoro::Task<>()> write = [self, attempt] { return keyedAttempt(self.data(), attempt); };
    WriteReport report;
    report.done = lounge ? QStringLiteral("Записано: ") + money(amount) + (guest.isEmpty() ? QString() : QStringLiteral(" · ") + guest)
                         : QStringLiteral("Продажа на ") + money(amount) + QStringLiteral(" проведена · пробейте её в Langame");
    // The sale stands whether or not the screen is still there.
    // The cart is one sale at a time, whichever of its buttons sent it.
    _cart->setBusy(true);
    const bool booked = co_await runWrite(this, Press(this, Press::Look::Kept), std::move(write), report);
    // The cart is the screen's child, so the one guard covers both. The flag is dropped after a
    // failure as well, which leaves the same goods and key for another try.
    if (self)
        _cart->setBusy(false);
    if (!booked || !self)
        co_return;
    if (isVisible())
        successTick(this, (lounge ? QStringLiteral("Записано ") : QStringLiteral("Оплачено ")) + money(amount));
    _cart->renew();
}
