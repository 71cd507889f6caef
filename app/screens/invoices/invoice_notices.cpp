/*
 * Keeps one card per invoice notice in a column, following the session and the invoices. Either
 * provider changing runs sync(), which matches the fresh list against the cards on screen by key:
 * a known card is moved and refilled, a new one is built by make() and then filled, and one whose
 * notice is gone is dropped. make() builds the fixed parts and fill() sets whatever depends on the
 * invoice, so both run for a new card. The widget hides itself when the list is empty.
 */
#include "screens/invoices/invoice_notices.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "core/data/roles.h"
#include "core/session.h"
#include "core/theme.h"
#include "core/watch.h"
#include "screens/section.h"
#include "widgets/btn.h"
#include "widgets/clear_layout.h"
#include "widgets/server_file.h"
#include "core/run_reported.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/wrap_layout.h"
#include "widgets/write_run.h"

namespace {
constexpr int kBar = 3;
constexpr int kSeenHeight = 36;
} // namespace

// The cash dashboard places the notices with a way into the section; the
// closed-shift card without one.
static const bool noticesPlaced = [] {
    // go may be empty: open then stays empty too, and the notices are built without the buttons
    // that lead to the invoices page.
    registerPlacedLinkBlock(PlacedLinkKey::InvoiceNotices, [](GoFn go) {
        std::function<void()> open;
        if (go)
            open = [go] { go(QStringLiteral("invoices")); };
        return new InvoiceNotices(std::move(open));
    });
    return true;
}();

NoticeCard::NoticeCard(const QColor &bar, QWidget *parent) : TlCard(nullptr, parent), _bar(bar) {}

void NoticeCard::setBar(const QColor &bar)
{
    // fill() sets the bar on every sync, so an unchanged colour costs no repaint.
    if (bar == _bar)
        return;
    _bar = bar;
    update();
}

void NoticeCard::paintEvent(QPaintEvent *event)
{
    // The base paints the card first and the bar goes over it, clipped to the card's rounded
    // corners so that its square ends do not stick out.
    TlCard::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(box()), Tl::cardRadius, Tl::cardRadius);
    p.setClipPath(clip);
    const QRect b = box();
    p.fillRect(QRect(b.left(), b.top(), kBar, b.height()), _bar);
}

InvoiceNotices::InvoiceNotices(std::function<void()> onChanged, QWidget *parent)
    : QWidget(parent), _onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("invoiceNotices"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _column = new QWidget;
    _column->setObjectName(QStringLiteral("invNotice"));
    _cards = plainColumn(_column, Tl::Gap::item);
    layout->addWidget(_column);
    hide();
    sessionProvider().watch(this, [this] { sync(); });
    invoicesProvider().watch(this, [this] { sync(); });
    // Shows what the providers hold already, without waiting for their next change.
    sync();
}

void InvoiceNotices::sync()
{
    const auto me = sessionController().session().me;
    const auto &value = invoicesProvider().value();
    // Stays empty without a user, without the right or without a value; the steps below then drop
    // every card still shown.
    QList<Inv::Notice> list;
    if (me && may(me, Right::openShift) && value)
        list = Inv::notices(value->invoices, me->id);
    setVisible(!list.isEmpty());

    // Cards follow their notices in place, in the list's order; a notice
    // gone takes its card along.
    QHash<QString, Shown> kept;
    for (int i = 0; i < list.size(); ++i) {
        const Inv::Notice &n = list.at(i);
        // The kind is part of the key, so an arrival and a decision about one invoice would get a
        // card each.
        const QString key = (n.kind == Inv::Notice::Kind::Arrival ? QStringLiteral("noticeArrival_")
                                                                   : QStringLiteral("noticeDecision_"))
                            + n.invoice.id;
        // take() empties _shown as the loop goes, so what is left in it afterwards is exactly the
        // cards without a notice.
        Shown shown = _shown.take(key);
        if (shown.card)
            _cards->removeWidget(shown.card);
        else
            shown = make(n, key);
        fill(shown, n);
        // Slots 0 to i-1 are already filled in the new order. With B, A on screen and the list A,
        // B, card A is lifted out and put at 0, then B is lifted out and put at 1.
        _cards->insertWidget(i, shown.card);
        kept.insert(key, shown);
    }
    for (const Shown &gone : std::as_const(_shown))
        dropLater(gone.card);
    _shown = kept;
}

InvoiceNotices::Shown InvoiceNotices::make(const Inv::Notice &n, const QString &key)
{
    Shown shown;
    auto *card = new NoticeCard(Inv::noticeColor(n));
    shown.card = card;
    card->setObjectName(key);
    // The left side is wider by the bar, so the text keeps its usual distance from it.
    card->setPadding(QMargins(Tl::Gap::block + kBar, Tl::Gap::line, Tl::Gap::block, Tl::Gap::line));
    card->body()->setSpacing(Tl::Gap::tight);
    shown.title = textLabel(QString(), Tl::Text::bodyBold, {.wrap = true});
    card->body()->addWidget(shown.title);
    shown.detail = hintLabel(QString());
    shown.detail->setObjectName(QStringLiteral("noticeDetail"));
    card->body()->addWidget(shown.detail);
    return shown;
}

void InvoiceNotices::fill(Shown &shown, const Inv::Notice &n)
{
    shown.card->setBar(Inv::noticeColor(n));
    shown.title->setText(Inv::noticeTitle(n));
    shown.detail->setText(Inv::noticeDetail(n));

    // The buttons change only with the director's check: made again then.
    const Invoice &inv = n.invoice;
    const bool arrival = n.kind == Inv::Notice::Kind::Arrival;
    std::optional<qint64> file;
    if (!arrival && inv.status == InvStatus::paid && inv.paid && inv.paid->fileId)
        file = *inv.paid->fileId;
    // Buttons that open the same file are kept, so a re-read does not pull one from under the
    // pointer. Two empty values compare equal, so a decision without a check keeps its buttons as
    // well. On a new card buttons is null and they are built.
    if (shown.buttons && file == shown.file)
        return;
    dropLater(shown.buttons);
    shown.buttons = nullptr;
    shown.file = file;

    BtnLook text;
    text.text = true;
    QList<QWidget *> buttons;
    if (arrival) {
        if (_onChanged)
            buttons << new Btn(QStringLiteral("Квитанция"), _onChanged, text);
    } else {
        if (file) {
            const QPointer<InvoiceNotices> self(this);
            auto *check = new Btn(QStringLiteral("Чек директора"), [self, id = *file] {
                if (self)
                    runReported(openServerFile(self, id), QStringLiteral("owner check"));
            }, text);
            check->setObjectName(QStringLiteral("ownerCheck_") + inv.id);
            buttons << check;
        }
        if (_onChanged)
            buttons << new Btn(QStringLiteral("История →"), _onChanged, text);
        // A copy: n belongs to the list local to sync(), which is gone by the time the button is
        // pressed.
        const QString id = inv.id;
        auto *ok = new Btn(QStringLiteral("Понятно"), [this, id] { acknowledge(id); }, {.primary = true});
        ok->setObjectName(QStringLiteral("noticeSeen_") + id);
        ok->setMinimumHeight(kSeenHeight);
        buttons << ok;
    }
    if (buttons.isEmpty())
        return;
    auto *row = new QWidget;
    auto *wrap = new WrapLayout(Tl::Gap::item, Tl::Gap::tight, WrapLayout::Align::Start, row);
    wrap->setContentsMargins(0, Tl::Gap::tight, 0, 0);
    for (QWidget *b : buttons)
        wrap->addWidget(b);
    shown.card->body()->addWidget(row);
    shown.buttons = row;
}

QCoro::Task<> InvoiceNotices::acknowledge(QString id)
{
    const Press press(this, QStringLiteral("seen:") + id);
    if (!press || _posting.contains(id))
        co_return;
    // Holds the id until the post ends either way, so a second call for the same invoice returns
    // above without posting.
    _posting.insert(id);
    const QPointer<InvoiceNotices> self(this);
    try {
        co_await Inv::postSeen(id);
    } catch (...) {
        // Nothing on screen: the notice stays and can be pressed again.
        Watch::caught(std::current_exception(), QStringLiteral("invoice notice"));
    }
    // The widget may have been deleted during the wait, so its members are touched only through
    // the guarded pointer.
    if (self)
        _posting.remove(id);
}
