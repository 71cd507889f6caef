/*
 * Lets staff pick lounge goods, name a PC or guest, and send the result as one ticket.
 * showBarTicket loads the products first and then opens the sheet with them, so the sheet works on
 * a fixed list. Inside, the search drives relist, which replaces the rows, while the pick lives in
 * the sheet and is lent to the rows by pointer. send gathers the fields, checks them, posts them
 * and reports on the page that opened the sheet.
 */
#include "screens/bar/ticket_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/errors.h"
#include "core/formats.h"
#include "widgets/goods_parts.h"
#include "widgets/clear_layout.h"
#include "widgets/form_fields.h"
#include "widgets/icons.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/write_run.h"

TicketSheet::TicketSheet(QList<Product> products, QWidget *context, QWidget *parent)
    : SheetForm(QStringLiteral("Заказ бармену"), QStringLiteral("Отправить бармену"), parent),
      _products(std::move(products)), _context(context), _clientId(newClientId())
{
    setObjectName(QStringLiteral("ticketSheet"));
    setSubtitle(QStringLiteral("Бармену придёт уведомление; когда приготовит — вам «заберите»"));
    setSubmitKey(QStringLiteral("btSend"));
    setBusyText(QStringLiteral("Отправляю…"));

    _searchField = new QLineEdit;
    _searchField->setObjectName(QStringLiteral("btSearch"));
    _searchField->setPlaceholderText(QStringLiteral("Поиск: кофе, чай, милкшейк…"));
    _searchField->setClearButtonEnabled(true);
    _searchField->addAction(kitIcon(QStringLiteral("search"), Tl::muted), QLineEdit::LeadingPosition);
    connect(_searchField, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Compared after trimming, so going from «чай» to «чай » leaves the rows alone instead of
        // making up to kMaxRows of them again.
        const QString search = text.trimmed();
        if (search == _search)
            return;
        _search = search;
        relist();
    });
    // An empty pick sends the cursor to the search.
    addField(_searchField, QStringLiteral("goods"));

    auto *list = new QWidget;
    auto *listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    const ScrollRows rows = scrollRows();
    _scroll = rows.scroll;
    _scroll->setObjectName(QStringLiteral("btList"));
    _rows = rows.rows;
    _rowsLayout = rows.column;
    listColumn->addWidget(_scroll);
    _empty = textLabel(QStringLiteral("Лаунжа в каталоге нет — отметьте напитки как «лаунж» в «Складе»"),
                       Tl::Text::mutedNote, {.wrap = true, .align = Qt::AlignCenter});
    _empty->setObjectName(QStringLiteral("btNoProducts"));
    _empty->setContentsMargins(0, Tl::Gap::line, 0, Tl::Gap::line);
    listColumn->addWidget(_empty);
    addField(list);

    auto *where = new QWidget;
    auto *whereRow = plainRow(where, Tl::Gap::head);
    _pc = new IntField(QStringLiteral("ПК"), QStringLiteral("btPc"));
    _pc->setMaxLength(3);
    _guest = new FloatingField(QStringLiteral("Гость (если без ПК)"));
    _guest->setObjectName(QStringLiteral("btGuest"));
    whereRow->addWidget(_pc, 1);
    whereRow->addWidget(_guest, 2);
    addField(where);

    _note = new HintField(QStringLiteral("Комментарий"), QStringLiteral("Например: без сахара, со льдом"),
                          QStringLiteral("btNote"));
    addField(_note);

    relist();
    setOnSubmit([this] { return send(); });
}

QList<Product> TicketSheet::listed(const QList<Product> &products, const QString &search)
{
    return searchProducts(products, search, kMaxRows);
}

void TicketSheet::relist()
{
    // The rows are thrown away on each search, yet the counts survive: a row gets the address of
    // _picked rather than a count of its own. A drink picked under one search is still in the
    // ticket when another search hides its row.
    clearLayout(_rowsLayout);
    const QList<Product> rows = listed(_products, _search);
    for (const Product &p : rows) {
        auto *row = new PickedRow(p, p.name, &_picked, QStringLiteral("bt"));
        _rowsLayout->addWidget(row);
        row->show();
    }
    _scroll->setVisible(!rows.isEmpty());
    _empty->setVisible(rows.isEmpty());
    // Shrink-wrapped up to the cap, then it scrolls.
    _rowsLayout->activate();
    // The rows' layout was just activated so that this hint counts the new rows. Rows needing 150
    // px give a list of 150 px; rows needing 900 px give 280 px and a scroll.
    _scroll->setFixedHeight(qMin(_rows->sizeHint().height(), kMaxHeight));
}

QCoro::Task<std::optional<Refusal>> TicketSheet::send()
{
    bar::Ticket ticket;
    ticket.picked = _picked;
    ticket.pc = _pc->text();
    ticket.guest = _guest->text();
    ticket.note = _note->text();
    ticket.clientId = _clientId;
    // A refused ticket returns before anything is posted, and the form gets the refusal as the
    // result.
    if (auto refused = bar::ticketCheck(ticket))
        co_return refused;
    // Copied into the coroutine's own frame because the sheet may be gone by the time the post
    // finishes. Nothing after the co_await may touch a member.
    const QPointer<QWidget> context = _context;
    // Throws on failure: the form shows it and keeps this clientId.
    co_await bar::postTicket(ticket);
    sayOn(context, QStringLiteral("Отправлено бармену"));
    co_return std::nullopt;
}

QCoro::Task<> showBarTicket(QWidget *context)
{
    // The page can be closed while the products load, and a raw pointer would then dangle. The
    // guarded one turns null, which is what the test before openSheet looks for.
    const QPointer<QWidget> page(context);
    QList<Product> products;
    try {
        products = co_await bar::loadTicketProducts();
    } catch (...) {
        // Said, not swallowed: a sheet that silently never opens looks broken.
        sayOn(page, errorText(std::current_exception()));
        co_return;
    }
    if (!page)
        co_return;
    openSheet(page, new TicketSheet(std::move(products), page));
}
