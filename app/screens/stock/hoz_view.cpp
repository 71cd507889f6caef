/*
 * Builds the household goods tab from a payload that an AsyncView delivers. On delivery the
 * builder stores the payload in _shown and a fresh column in _column, then rebuild() fills that
 * column with tiles, buttons, item cards and the list of moves. A chip changes _filter and redraws
 * the moves alone through rebuildMoves(). Buttons pass a sheet to open(), which on success
 * invalidates hozProvider(), and the reload brings a new payload along the same path. Because
 * rebuild() dereferences _shown, it must not run before a payload has arrived.
 */
#include "screens/stock/hoz_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/hoz.h"
#include "core/formats.h"
#include "screens/stock/hoz_sheets.h"
#include "screens/stock/line_rows.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/clear_layout.h"
#include "widgets/icons.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/responsive.h"
#include "widgets/sheet.h"
#include "widgets/skeleton.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"
#include "widgets/toast.h"

namespace {

// A summary tile 200 wide: grey label, a large figure, a one-line note.
class HozTile : public QWidget {
public:
    // Width is left to the grid above a floor of 160; the tooltip carries the whole note because
    // paintEvent() may cut it short.
    explicit HozTile(const HozView::Tile &tile, QWidget *parent = nullptr) : QWidget(parent), _tile(tile)
    {
        setFixedHeight(Tl::summaryTileHeight);
        setMinimumWidth(160);
        setToolTip(tile.note);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Tl::outline, 1));
        p.setBrush(Tl::surface);
        // A pen one pixel wide is centred on its path, so the half-pixel inset puts the border on
        // whole pixels and inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Tl::radius + 2, Tl::radius + 2);
        // Takes off 14 px of margin on both sides: at the minimum width of 160 the texts get 132.
        // The three lines span y 12–30, 32–62 and 64–82, so the tile has to be taller than 82.
        const int w = width() - 28;
        p.setFont(Tl::Text::label.font());
        p.setPen(Tl::muted);
        p.drawText(QRect(14, 12, w, 18), Qt::AlignLeft | Qt::AlignVCenter, _tile.label);
        p.setFont(Tl::Text::miniFigure.font());
        p.setPen(_tile.warn ? Tl::amber : Tl::text);
        p.drawText(QRect(14, 32, w, 30), Qt::AlignLeft | Qt::AlignVCenter, _tile.value);
        const QFont note = Tl::Text::note.font();
        p.setFont(note);
        p.setPen(Tl::muted);
        p.drawText(QRect(14, 64, w, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(note).elidedText(_tile.note, Qt::ElideRight, w));
    }

private:
    HozView::Tile _tile;
};

} // namespace

HozView::HozView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("hozView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // _shown and _column are set before rebuild(), which reads both. The payload is copied into
    // _shown, so button handlers can still read it after this builder has returned.
    auto *body = AsyncView::make<HozPayload>(&hozProvider(), [this](const HozPayload &payload) -> QWidget * {
        _shown = payload;
        auto *view = new QWidget;
        _column = plainColumn(view, Tl::Gap::section);
        rebuild();
        return view;
    });
    body->setLook(AsyncView::Look::Block);
    body->setErrorKey(QStringLiteral("hozError"));
    layout->addWidget(body);
}

// Counts the low items but names at most the first three in payload order: with five low items the
// value is 5 and the note lists three. The warning flag follows the count, so it is off when
// nothing is low.
QList<HozView::Tile> HozView::tiles(const HozPayload &payload)
{
    QStringList low;
    int lowCount = 0;
    for (const HozItem &i : payload.items)
        if (i.low) {
            ++lowCount;
            if (low.size() < 3)
                low << i.name;
        }
    QString given = QStringLiteral("под отчёт");
    // A sum below 1 is not written, which leaves just «под отчёт» as the note.
    if (payload.monthSum >= 1)
        given = QStringLiteral("на ") + money(payload.monthSum) + QStringLiteral(" · ") + given;
    return {{QStringLiteral("Позиций"), QString::number(payload.items.size()), QStringLiteral("хоз. товары клуба")},
            {QStringLiteral("Заканчивается"), QString::number(lowCount),
             lowCount ? low.join(QStringLiteral(", ")) : QStringLiteral("всего хватает"), lowCount != 0},
            {QStringLiteral("Выдано за месяц"), QString::number(payload.monthCount), given}};
}

// Compares the key with the move's type as it stands and keeps the payload's order. A key that
// matches no type gives an empty list, which rebuildMoves() shows as a note.
QList<HozMove> HozView::movesFor(const HozPayload &payload, const QString &filter)
{
    if (filter == QLatin1String("all"))
        return payload.moves;
    QList<HozMove> out;
    for (const HozMove &m : payload.moves)
        if (m.type == filter)
            out << m;
    return out;
}

// Suspends while the sheet is up, so the view may be destroyed before it resumes; after the wait
// the view is reached through the QPointer. No result ends it without a reload or a toast.
QCoro::Task<> HozView::open(QWidget *sheet)
{
    QPointer<HozView> self(this);
    const auto result = co_await showSheet(this, sheet);
    if (!result)
        co_return;
    // Done before the check on self: the goods have to be read again even if this view has gone in
    // the meantime.
    hozProvider().invalidate();
    if (self && self->isVisible())
        toast(self, QStringLiteral("Сохранено"));
}

// Fills an empty _column for one payload. It does not clear the column first, so a second call on
// the same column would double its contents.
void HozView::rebuild()
{
    // The old slot belonged to the previous view. It stays null until the new one exists, and
    // rebuildMoves() does nothing while it is null.
    _movesSlot = nullptr;
    const HozPayload &payload = *_shown;
    // Side by side, wrapping on narrow windows.
    auto *grid = new CardGrid(3, 200);
    for (const Tile &t : tiles(payload))
        grid->addCard(new HozTile(t));
    grid->setObjectName(QStringLiteral("hozTiles"));
    _column->addWidget(grid);

    if (payload.canIssue) {
        auto *buttons = new QWidget;
        auto *row = plainRow(buttons, Tl::Gap::head);
        BtnLook filled;
        filled.primary = true;
        filled.icon = QStringLiteral("add");
        // The sheet is made at the press, so it takes the payload held in _shown at that moment.
        auto *add = new Btn(QStringLiteral("Новый хоз. товар"), [this] { open(new HozNewSheet(*_shown)); }, filled);
        add->setObjectName(QStringLiteral("hozNew"));
        row->addWidget(add);
        // This general receipt button appears once there is an item to receive. It passes no item,
        // while the button on a card passes its own.
        if (!payload.items.isEmpty()) {
            auto *in = new Btn(QStringLiteral("Приход"), [this] { open(new HozInSheet(*_shown, std::nullopt)); });
            in->setObjectName(QStringLiteral("hozIn"));
            row->addWidget(in);
        }
        row->addStretch(1);
        _column->addWidget(buttons);
    }

    if (payload.items.isEmpty()) {
        auto *none = new EmptyNote(payload.canIssue ? QStringLiteral("Хоз. товаров пока нет — «Новый хоз. товар»")
                                                    : QStringLiteral("Хоз. товаров пока нет"));
        none->setObjectName(QStringLiteral("hozEmpty"));
        _column->addWidget(none);
    } else {
        auto *cards = new CardGrid(3, 260);
        cards->setObjectName(QStringLiteral("hozItems"));
        for (const HozItem &item : payload.items) {
            auto *card = new TlCard;
            card->setObjectName(QStringLiteral("hozCard_") + item.name);
            auto *head = new QHBoxLayout;
            head->setSpacing(Tl::Gap::note);
            head->addWidget(textLabel(item.name, Tl::Text::bodyBold, {.wrap = true}), 1);
            if (payload.canEdit) {
                auto *edit = new QToolButton;
                edit->setObjectName(QStringLiteral("hozEdit_") + item.name);
                edit->setToolTip(QStringLiteral("Изменить"));
                edit->setIcon(kitIcon(QStringLiteral("settings"), Tl::muted));
                edit->setAutoRaise(true);
                edit->setCursor(Qt::PointingHandCursor);
                // The item is captured by value: the loop variable refers into _shown, whose list
                // is replaced when a new payload arrives.
                connect(edit, &QToolButton::clicked, this, [this, item] { open(new HozEditSheet(item)); });
                head->addWidget(edit, 0, Qt::AlignTop);
            }
            card->body()->addLayout(head);
            QString line = QStringLiteral("есть %1 ").arg(item.stock) + unitFor(item.stock, item.unit)
                           + QStringLiteral(" · мин. %1").arg(item.minStock);
            // A price below 1 is left out of the line, so an unpriced item shows just its stock
            // and minimum.
            if (item.price >= 1)
                line += QStringLiteral(" · ") + money(item.price) + QStringLiteral(" за ") + item.unit;
            auto *stock = textLabel(line, Tl::Text::note.withColor(item.low ? Tl::amber : Tl::muted), {.wrap = true});
            stock->setObjectName(QStringLiteral("hozLine_") + item.name);
            card->body()->addWidget(stock);
            if (payload.canIssue) {
                auto *row = new QHBoxLayout;
                row->setSpacing(Tl::Gap::item);
                BtnLook filled;
                filled.primary = true;
                // With no stock the button gets an empty handler, so no issue sheet can open for
                // an item that has run out.
                auto *out = new Btn(QStringLiteral("Выдать"),
                                    item.stock >= 1 ? std::function<void()>([this, item] {
                                        open(new HozOutSheet(*_shown, item));
                                    })
                                                    : std::function<void()>(),
                                    filled);
                out->setObjectName(QStringLiteral("hozOut_") + item.name);
                row->addWidget(out);
                auto *in = new Btn(QStringLiteral("Приход"), [this, item] { open(new HozInSheet(*_shown, item)); });
                in->setObjectName(QStringLiteral("hozIn_") + item.name);
                row->addWidget(in);
                row->addStretch(1);
                card->body()->addLayout(row);
            }
            cards->addCard(card);
        }
        _column->addWidget(cards);
    }

    _column->addWidget(textLabel(QStringLiteral("Выдачи под отчёт и приход"), Tl::Text::title));
    // _filter belongs to the HozView and not to the column, so the chosen chip survives a reload.
    auto *chips = new PageTabs({{QStringLiteral("all"), QStringLiteral("Все")},
                                {QStringLiteral("OUT"), QStringLiteral("Выдано")},
                                {QStringLiteral("IN"), QStringLiteral("Приход")},
                                {QStringLiteral("FIX"), QStringLiteral("Пересчёт")}},
                               _filter, true);
    chips->setObjectName(QStringLiteral("hozFilter"));
    // The chips stand outside _movesSlot, so the moves can be redrawn at once without deleting the
    // widget whose signal is being handled.
    connect(chips, &PageTabs::changed, this, [this, chips](const QString &key) {
        _filter = key;
        chips->setSelected(key);
        rebuildMoves();
    });
    _column->addWidget(chips);
    auto *movesHolder = new QWidget;
    _movesSlot = new QVBoxLayout(movesHolder);
    _movesSlot->setContentsMargins(0, 0, 0, 0);
    _column->addWidget(movesHolder);
    rebuildMoves();
}

// Replaces the contents of _movesSlot from _shown and _filter, leaving the tiles and cards alone.
void HozView::rebuildMoves()
{
    if (!_movesSlot || !_shown)
        return;
    clearLayout(_movesSlot);
    const QList<HozMove> moves = movesFor(*_shown, _filter);
    if (moves.isEmpty()) {
        auto *none = new EmptyNote(QStringLiteral("Пока ничего не выдавали"));
        none->setObjectName(QStringLiteral("hozNoMoves"));
        _movesSlot->addWidget(none);
        return;
    }
    QList<LineRows::Row> rows;
    for (const HozMove &m : moves) {
        QString title = m.item;
        if (m.type == HozMoveType::out)
            title += QStringLiteral(" → ") + m.to.value_or(QString());
        else if (m.to)
            title += QStringLiteral(" · ") + *m.to;
        QStringList sub{ddmmHhmm(m.at)};
        if (m.reason)
            sub << *m.reason;
        sub << QStringLiteral("выдал: ") + m.by;
        // The sign comes from the quantity and not from the type: 10 gives a green +10, -3 a red
        // −3. qAbs drops the number's own minus because the text before it already has one.
        const bool plus = m.qty >= 1;
        rows << LineRows::Row{title, sub.join(QStringLiteral(" · ")),
                              (plus ? QStringLiteral("+") : QStringLiteral("−")) + QString::number(qAbs(m.qty))
                                  + QLatin1Char(' ') + unitFor(m.qty, m.unit),
                              plus ? Tl::green : Tl::red, QString()};
    }
    auto *list = new LineRows(rows);
    list->setObjectName(QStringLiteral("hozMoves"));
    _movesSlot->addWidget(new TlCard(list));
}
