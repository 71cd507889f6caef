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
    registerPlacedLinkBlock(PlacedLinkKey::InvoiceNotices, [](GoFn go) {
        std::function<void()> open;
        if (go)
            open = [go] { go(QStringLiteral("invoices")); };
        return new InvoiceNotices(std::move(open));
    });
    return true;
}();

NoticeCard::NoticeCard(const QColor &bar, QWidget *parent) : TlCard(nullptr, parent), _bar(bar) {}

void NoticeCard::paintEvent(QPaintEvent *event)
{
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
    _cards = new QVBoxLayout(_column);
    _cards->setContentsMargins(0, 0, 0, 0);
    _cards->setSpacing(Tl::Gap::item);
    layout->addWidget(_column);
    hide();
    sessionProvider().watch(this, [this] { sync(); });
    invoicesProvider().watch(this, [this] { sync(); });
    sync();
}

void InvoiceNotices::sync()
{
    clearLayout(_cards);
    const auto me = sessionController().session().me;
    const auto &value = invoicesProvider().value();
    QList<Inv::Notice> list;
    if (me && may(me, Right::openShift) && value)
        list = Inv::notices(value->invoices, me->id);
    setVisible(!list.isEmpty());
    if (list.isEmpty())
        return;
    BtnLook text;
    text.text = true;
    for (const Inv::Notice &n : list) {
        const Invoice &inv = n.invoice;
        const bool arrival = n.kind == Inv::Notice::Kind::Arrival;
        auto *card = new NoticeCard(Inv::noticeColor(n));
        card->setObjectName((arrival ? QStringLiteral("noticeArrival_") : QStringLiteral("noticeDecision_")) + inv.id);
        card->setPadding(QMargins(Tl::Gap::block + kBar, Tl::Gap::line, Tl::Gap::block, Tl::Gap::line));
        card->body()->setSpacing(Tl::Gap::tight);
        card->body()->addWidget(textLabel(Inv::noticeTitle(n), Tl::Text::bodyBold, {.wrap = true}));
        auto *detail = hintLabel(Inv::noticeDetail(n));
        detail->setObjectName(QStringLiteral("noticeDetail"));
        card->body()->addWidget(detail);
        QList<QWidget *> buttons;
        if (arrival) {
            if (_onChanged)
                buttons << new Btn(QStringLiteral("Квитанция"), _onChanged, text);
        } else {
            if (inv.status == InvStatus::paid && inv.paid && inv.paid->fileId) {
                const qint64 file = *inv.paid->fileId;
                const QPointer<InvoiceNotices> self(this);
                auto *check = new Btn(QStringLiteral("Чек директора"), [self, file] {
                    if (self)
                        runReported(openServerFile(self, file), QStringLiteral("owner check"));
                }, text);
                check->setObjectName(QStringLiteral("ownerCheck_") + inv.id);
                buttons << check;
            }
            if (_onChanged)
                buttons << new Btn(QStringLiteral("История →"), _onChanged, text);
            const QString id = inv.id;
            auto *ok = new Btn(QStringLiteral("Понятно"), [this, id] { acknowledge(id); }, {.primary = true});
            ok->setObjectName(QStringLiteral("noticeSeen_") + id);
            ok->setMinimumHeight(kSeenHeight);
            buttons << ok;
        }
        if (!buttons.isEmpty()) {
            auto *row = new QWidget;
            auto *wrap = new WrapLayout(Tl::Gap::item, Tl::Gap::tight, WrapLayout::Align::Start, row);
            wrap->setContentsMargins(0, Tl::Gap::tight, 0, 0);
            for (QWidget *b : buttons)
                wrap->addWidget(b);
            card->body()->addWidget(row);
        }
        _cards->addWidget(card);
    }
}

QCoro::Task<> InvoiceNotices::acknowledge(QString id)
{
    const Press press(this, QStringLiteral("seen:") + id);
    if (!press || _posting.contains(id))
        co_return;
    _posting.insert(id);
    const QPointer<InvoiceNotices> self(this);
    try {
        co_await Inv::postSeen(id);
    } catch (...) {
        // Nothing on screen: the notice stays and can be pressed again.
        Watch::caught(std::current_exception(), QStringLiteral("invoice notice"));
    }
    if (self)
        _posting.remove(id);
}
