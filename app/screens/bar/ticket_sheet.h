#pragma once
// "Заказ бармену": the cashier or the hall operator picks lounge drinks and
// add-ons, says for which PC or guest, and sends the bartender a ticket. One
// clientId per opened sheet, kept across failed sends, so a repeated send
// cannot make a second ticket.

#include <QList>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "core/data/bar_writes.h"
#include "core/data/products.h"
#include "widgets/sheet_form.h"

class FloatingField;
class IntField;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

class TicketSheet : public SheetForm {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 60;
    static constexpr int kMaxHeight = 280;

    TicketSheet(QList<Product> products, QWidget *context, QWidget *parent = nullptr);

    // Those whose lower-cased name holds the search, the first kMaxRows.
    static QList<Product> listed(const QList<Product> &products, const QString &search);

    const PickedGoods &picked() const { return _picked; }
    QString clientId() const { return _clientId; }

private:
    void relist();
    QCoro::Task<std::optional<Refusal>> send();

    QList<Product> _products;
    QPointer<QWidget> _context;
    PickedGoods _picked;
    QString _search;
    QString _clientId;
    QLineEdit *_searchField;
    QScrollArea *_scroll;
    QWidget *_rows;
    QVBoxLayout *_rowsLayout;
    QLabel *_empty;
    IntField *_pc;
    FloatingField *_guest;
    FloatingField *_note;
};

// Loads the products and opens the sheet over the context's window;
// completes once it is open. A failed load is toasted.
QCoro::Task<> showBarTicket(QWidget *context);
