/*
 * Shows the bar's work as cards grouped in blocks, arranged one way for a bartender and another
 * for everyone else. Data comes in through setData, and rebuild sorts it into work to make, work
 * that is ready and tickets already taken, then builds all blocks anew. Each card draws its look
 * and its buttons from one state word, whether it stands for a staff ticket or a guest's order. A
 * press starts a write and changes nothing in the view's own data; a card moves on when new data
 * arrives. The role is remembered at each rebuild, so a session change redraws the view only when
 * the role differs.
 */
#include "screens/bar/bar_tickets_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/bar_writes.h"
#include "core/data/orders.h"
#include "core/data/roles.h"
#include "core/formats.h"
#include "core/session.h"
#include "screens/bar/ticket_sheet.h"
#include "widgets/btn.h"
#include "widgets/button_styles.h"
#include "widgets/clear_layout.h"
#include "widgets/icons.h"
#include "widgets/page_blocks.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/write_run.h"

namespace {

// The colours of a card by its state: amber to make, green ready, dark grey
// taken (no tint then).
QColor stateColor(const QString &state)
{
    if (state == OrderStatus::fresh)
        return Tl::amber;
    if (state == OrderStatus::ready)
        return Tl::green;
    // Any state other than the two above lands here, so an unknown one looks like a taken card.
    return Tl::outline;
}

// Gives tickets and guest orders one set of state words. A ticket carries its own status, while an
// order's is worked out from its marks.
QString stateOf(const BarWork &w)
{
    if (w.kind == BarWork::Kind::Ticket)
        return w.ticket.status;
    // Tested before the ready mark, because an order that is done may still carry that mark and
    // would otherwise show as waiting.
    if (w.order.done)
        return QStringLiteral("TAKEN");
    return w.order.ready ? OrderStatus::ready : OrderStatus::fresh;
}

// One action of a card: the write (which reads the orders again), its
// outcome toasted while the view stands. The card is held while it runs.
void act(QPointer<QWidget> view, QWidget *card, std::function<QCoro::Task<>()> write, QString done)
{
    WriteReport report;
    report.done = done;
    // The view is passed as a guarded pointer because the write may outlast it; the write itself
    // is moved in, since it is used once.
    startWrite(view, card, std::move(write), report);
}

// A card tinted and edged in its state's colour.
class WorkCard : public QWidget {
public:
    WorkCard(const QString &state, QWidget *parent = nullptr) : QWidget(parent), _state(state) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor edge = stateColor(_state);
        QPainterPath path;
        // The half pixel inset centres the one pixel edge on whole pixels, so it is neither
        // blurred nor cut off at the widget's border.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        if (_state == OrderStatus::fresh || _state == OrderStatus::ready)
            p.fillPath(path, Tl::alpha(edge, 20));
        // The edge is softened only where there is a tint beneath it; a taken card has no fill and
        // gets the full colour.
        p.setPen(QPen(Tl::alpha(edge, _state == OrderStatus::fresh || _state == OrderStatus::ready ? 150 : 255), 1));
        p.drawPath(path);
    }

private:
    QString _state;
};

// Builds one card for either kind of work. The work item is a reference into a list that lives
// only while rebuild runs, so the button handlers copy the id or the order they need. They can
// hold the card as a plain pointer because the buttons sit inside it, while the view is held
// through a guard.
QWidget *card(QWidget *view, const BarWork &w, bool bartender)
{
    const bool isTicket = w.kind == BarWork::Kind::Ticket;
    const QString state = stateOf(w);
    auto *box = new WorkCard(state);
    // The work's key goes into the names of the card and its buttons, which tells the same button
    // apart from card to card.
    box->setObjectName(QStringLiteral("bt_") + w.key());
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(Tl::Gap::card, Tl::Gap::line, Tl::Gap::line, Tl::Gap::line);
    row->setSpacing(Tl::Gap::line);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(Tl::Gap::subtitle);
    QString whereText;
    if (isTicket) {
        whereText = BarTicketsView::where(w.ticket);
    } else {
        whereText = orderWhere(w.order);
        if (!w.order.guest.isEmpty())
            whereText += QStringLiteral(" · ") + w.order.guest;
    }
    lines->addWidget(textLabel(whereText, Tl::Text::bodyBold, {.wrap = true}));
    // For a guest's order the lounge list wins when it has anything in it; the full item list is
    // the fallback.
    const QList<OrderItem> items = isTicket ? w.ticket.items : (!w.order.lounge.isEmpty() ? w.order.lounge : w.order.items);
    lines->addWidget(textLabel(itemsText(items), Tl::Text::body, {.wrap = true}));
    if (isTicket && !w.ticket.note.isEmpty())
        lines->addWidget(textLabel(QStringLiteral("💬 ") + w.ticket.note, Tl::Text::note.withColor(Tl::bronze),
                                   {.wrap = true}));
    // The parts are gathered first and joined once, so a missing mark leaves no stray separator. A
    // ticket without an author, made ready later, reads "от — · time · готово time · who".
    QStringList grey;
    if (isTicket) {
        grey << QStringLiteral("от ") + (w.ticket.by.isEmpty() ? QStringLiteral("—") : w.ticket.by);
        grey << hhmm(w.ticket.at);
    } else {
        grey << QStringLiteral("заказ гостя через QR · ") + w.order.time;
    }
    // Both kinds keep the ready mark in the same type, so one reference serves for the two and the
    // line below needs no branch.
    const std::optional<OrderMark> &ready = isTicket ? w.ticket.ready : w.order.ready;
    if (ready)
        grey << QStringLiteral("готово ") + hhmm(ready->at) << ready->by;
    if (isTicket && w.ticket.takenBy)
        grey << QStringLiteral("отнёс ") + *w.ticket.takenBy;
    lines->addWidget(textLabel(grey.join(QStringLiteral(" · ")), Tl::Text::mutedCaption,
                               {.wrap = true}));
    row->addLayout(lines, 1);

    QPointer<QWidget> guard(view);
    // The branches go by state first and role second. Fresh work can be marked ready by either
    // role, while ready work can be handed out only by someone who is not a bartender.
    if (state == OrderStatus::fresh) {
        const QString done = QStringLiteral("Готово — кассир и оператор увидят");
        std::function<void()> press;
        if (isTicket)
            press = [guard, box, id = w.ticket.id, done] {
                // Two nested handlers: the outer one runs on the press, the inner one is what
                // startWrite gets as the write. Each has its own copy of the id, so neither
                // depends on the work item.
                act(guard, box, [id] { return bar::postTicketStep(id, QStringLiteral("ready")); }, done);
            };
        else
            press = [guard, box, order = w.order, done] {
                // A guest's order is passed whole, where a ticket needs just its id and the name
                // of the step.
                act(guard, box, [order] { return bar::postOrderReady(order); }, done);
            };
        auto *ready = new Btn(QStringLiteral("Готово"), std::move(press), {.primary = true});
        ready->setObjectName(QStringLiteral("btReady_") + w.key());
        row->addWidget(ready, 0, Qt::AlignVCenter);
    } else if (state == OrderStatus::ready && !bartender) {
        std::function<void()> press;
        if (isTicket)
            press = [guard, box, id = w.ticket.id] {
                act(guard, box, [id] { return bar::postTicketStep(id, QStringLiteral("taken")); },
                    QStringLiteral("Отмечено: отнесли"));
            };
        else
            press = [guard, box, order = w.order] {
                act(guard, box, [order] { return bar::postOrderDone(order); }, QStringLiteral("Заказ отмечен: выдано"));
            };
        auto *taken = new Btn(QStringLiteral("Выдано"), std::move(press), {.primary = true});
        taken->setObjectName(QStringLiteral("btTaken_") + w.key());
        row->addWidget(taken, 0, Qt::AlignVCenter);
    } else if (state == OrderStatus::ready) {
        // Reached only for a bartender, as the branch above took every other role. The card shows
        // a waiting note here in place of a button.
        auto *waits = new QVBoxLayout;
        waits->setSpacing(0);
        waits->addWidget(textLabel(QStringLiteral("✅ готово"), Tl::Text::labelStrong.withColor(Tl::green),
                                   {.align = Qt::AlignRight | Qt::AlignVCenter}));
        waits->addWidget(textLabel(QStringLiteral("ждёт кассира"), Tl::Text::caption.withColor(Tl::green),
                                   {.align = Qt::AlignRight | Qt::AlignVCenter}));
        row->addLayout(waits);
    } else {
        row->addWidget(textLabel(QStringLiteral("✓ отнесли"), Tl::Text::mutedLabel), 0,
                       Qt::AlignVCenter);
    }
    // Only a staff ticket that is still to be made can be called back, and not by the bartender. A
    // guest's order gets no cancel button on this card.
    if (isTicket && state == OrderStatus::fresh && !bartender) {
        auto *cancel = new QToolButton;
        cancel->setObjectName(QStringLiteral("btCancel_") + w.key());
        cancel->setToolTip(QStringLiteral("Отменить"));
        // The button has only an icon, so the accessible name is what a screen reader can say.
        cancel->setAccessibleName(QStringLiteral("Отменить"));
        cancel->setIcon(kitIcon(QStringLiteral("close"), Tl::muted));
        cancel->setIconSize(QSize(18, 18));
        cancel->setAutoRaise(true);
        cancel->setCursor(Qt::PointingHandCursor);
        // The card is the connection's context, so the handler goes away together with the card.
        QObject::connect(cancel, &QToolButton::clicked, box, [guard, box, id = w.ticket.id] {
            act(guard, box, [id] { return bar::postTicketStep(id, QStringLiteral("cancel")); },
                QStringLiteral("Заказ бармену отменён"));
        });
        row->addWidget(cancel, 0, Qt::AlignTop);
    }
    return box;
}

// Makes a titled block that holds either the cards or a note with the empty text, never both. The
// note's name is the block's key plus "Empty", so "btTodo" gives "btTodoEmpty".
Block *block(const QString &key, const QString &title, const QString &grey, bool highlight,
             const QList<BarWork> &work, const QString &empty, QWidget *view, bool bartender)
{
    auto *b = new Block(title, grey);
    b->setObjectName(key);
    b->setHighlight(highlight);
    if (work.isEmpty()) {
        auto *note = new EmptyNote(empty);
        note->setObjectName(key + QStringLiteral("Empty"));
        b->addWidget(note);
    }
    if (!work.isEmpty()) {
        // The cards get a column of their own, so their spacing does not depend on the block's.
        auto *cards = new QWidget;
        auto *column = plainColumn(cards, Tl::Gap::head);
        for (const BarWork &w : work)
            column->addWidget(card(view, w, bartender));
        b->addWidget(cards);
    }
    return b;
}

} // namespace

BarTicketsView::BarTicketsView(std::optional<BarOrders> data, QWidget *parent)
    : QWidget(parent), _data(std::move(data))
{
    setObjectName(QStringLiteral("barTickets"));
    _column = plainColumn(this, Tl::Gap::block);
    // The layout follows the signed-in person's role.
    sessionProvider().watch(this, [this] {
        // Session changes that leave the role alone are ignored, so the cards are not rebuilt for
        // nothing.
        if (bartender() != _shownBartender)
            rebuild();
    });
    rebuild();
}

// Equal data returns early and leaves the present cards standing, along with any that is held by a
// running write. Data that is absent both times counts as equal too.
void BarTicketsView::setData(std::optional<BarOrders> data)
{
    if (_built && data == _data)
        return;
    _data = std::move(data);
    rebuild();
}

// Asks the session afresh each time; the role the blocks were built for is kept apart in
// _shownBartender.
bool BarTicketsView::bartender() const
{
    return isBartender(sessionController().session().me);
}

// The PC number wins over the guest's name, and with neither the ticket goes to the counter.
// Numbers are padded to two digits: 5 gives "ПК 05", 12 stays "ПК 12".
QString BarTicketsView::where(const BarTicket &ticket)
{
    if (ticket.pc)
        return QStringLiteral("ПК ") + QString::number(*ticket.pc).rightJustified(2, QLatin1Char('0'));
    if (!ticket.guest.isEmpty())
        return ticket.guest;
    return QStringLiteral("на кассу");
}

// Picks the taken tickets in the order ticketsOf gives them and stops at kTakenShown, so later
// ones are left out. Guest orders are not part of this list.
QList<BarTicket> BarTicketsView::taken(const std::optional<BarOrders> &data)
{
    QList<BarTicket> out;
    for (const BarTicket &t : ticketsOf(data)) {
        if (t.status != OrderStatus::taken)
            continue;
        out << t;
        if (out.size() == kTakenShown)
            break;
    }
    return out;
}

void BarTicketsView::rebuild()
{
    _built = true;
    // Recorded before the blocks are built, so they are all built for the same role and the
    // session watcher has the right one to compare with.
    _shownBartender = bartender();
    // The column has to be emptied first, or the new blocks would be added below the old ones.
    clearLayout(_column);
    const QList<BarWork> todo = barTodo(_data);
    const QList<BarWork> ready = barReady(_data);
    // Each role gets its own next job on top and highlighted while there is any: the bartender
    // what to make, the others what to collect. The block keys are the same in both arrangements;
    // only order, titles and texts differ.
    if (_shownBartender) {
        _column->addWidget(block(QStringLiteral("btTodo"), QStringLiteral("Приготовить"),
                                 todo.isEmpty() ? QStringLiteral("новых заказов нет")
                                                : QString::number(todo.size())
                                                      + QStringLiteral(" — нажмите «Готово», когда сделали"),
                                 !todo.isEmpty(), todo, QStringLiteral("Новых заказов нет — придёт уведомление"), this,
                                 true));
        _column->addWidget(block(QStringLiteral("btReadyList"), QStringLiteral("Готово — ждут кассира"), QString(),
                                 false, ready, QStringLiteral("Пусто"), this, true));
    } else {
        BtnLook filled;
        filled.primary = true;
        // Only people who are not bartenders can start a new ticket from here.
        auto *add = new Btn(QStringLiteral("+ Заказ бармену"), [this] { showBarTicket(this); }, filled);
        add->setObjectName(QStringLiteral("btNew"));
        auto *line = new QWidget;
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(add);
        // The stretch takes up the rest of the row, so the button keeps to the left at its own
        // width.
        row->addStretch();
        _column->addWidget(line);
        _column->addWidget(block(QStringLiteral("btReadyList"), QStringLiteral("Готово у бармена — заберите"),
                                 ready.isEmpty() ? QStringLiteral("пока ничего") : QString::number(ready.size()),
                                 !ready.isEmpty(), ready, QStringLiteral("Бармен ещё ничего не приготовил"), this,
                                 false));
        _column->addWidget(block(QStringLiteral("btTodo"), QStringLiteral("Готовится"), QString(), false, todo,
                                 QStringLiteral("Бармену ничего не отправлено"), this, false));
    }
    // Named with its class because the local variable of the same name hides the method within its
    // own initialiser.
    const QList<BarTicket> taken = BarTicketsView::taken(_data);
    if (!taken.isEmpty()) {
        QList<BarWork> work;
        // Wrapped as work items with an empty order, so the same block and card code can show
        // them.
        for (const BarTicket &t : taken)
            work << BarWork{BarWork::Kind::Ticket, {}, t};
        // The block exists only when there is something in it, which is why its empty text can be
        // left blank.
        _column->addWidget(block(QStringLiteral("btTaken"), QStringLiteral("Отнесли за смену"), QString(), false, work,
                                 QString(), this, _shownBartender));
    }
}
