/*
 * Shows the bar's side of a shift. An AsyncView watches the provider and has build() turn a loaded
 * state into the whole page: totals, warnings, the lounge comparison and the lists of lounge
 * records and sales. A row paints its own text and carries its status badge as a child label. A
 * click on a row that is not cancelled leads to cancel(), which asks for a reason and posts it
 * with the record's kind and id.
 */
#include "screens/bar/bar_shift_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/data/bar.h"
#include "core/data/bar_writes.h"
#include "core/data/pay_method.h"
#include "core/formats.h"
#include "core/run_reported.h"
#include "core/theme.h"
#include "widgets/async_view.h"
#include "widgets/confirm_dialog.h"
#include "widgets/lazy_grid.h"
#include "widgets/money_text.h"
#include "widgets/skeleton.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"
#include "widgets/toast.h"
#include "widgets/write_run.h"

namespace {

// The two painted text bands end at 48 and the badge starts at 50, so a row with a badge is 20
// taller.
constexpr int kRowHeight = 58;
constexpr int kBadgeRowHeight = 78;

} // namespace

std::optional<LgBadge> lgBadge(const BarRow &row)
{
    // No badge for a row without a status, and none for a cancelled one, whatever its status says.
    if (!row.lgStatus || row.cancelled)
        return std::nullopt;
    const QString &s = *row.lgStatus;
    // The status becomes part of the key, and the key becomes the label's object name, so each
    // kind of badge can be found by name.
    const QString key = QStringLiteral("lg_") + s;
    if (s == LgStatus::ok)
        return LgBadge{QStringLiteral("✓ Langame ") + row.lgAt, Tl::green, key};
    if (s == LgStatus::pending)
        return LgBadge{QStringLiteral("⏳ ждём в Langame"), Tl::muted, key};
    if (s == LgStatus::missing)
        return LgBadge{QStringLiteral("⚠ не пробито в Langame"), Tl::red, key};
    if (s == LgStatus::dup)
        return LgBadge{QStringLiteral("повтор записи"), Tl::amber, key};
    // A status outside these four shows no badge rather than a raw word.
    return std::nullopt;
}

BarShiftRow::BarShiftRow(const BarRow &row, const QString &line, QWidget *parent)
    : QAbstractButton(parent), _row(row), _line(line)
{
    setObjectName(QStringLiteral("barRow_") + row.id);
    setFocusPolicy(Qt::NoFocus);
    // The arrow cursor goes with build(), which connects no click to a cancelled row.
    setCursor(row.cancelled ? Qt::ArrowCursor : Qt::PointingHandCursor);
    if (const auto badge = lgBadge(row)) {
        _badge = textLabel(badge->text, Tl::Text::caption.withColor(badge->color), {}, this);
        _badge->setObjectName(badge->key);
        // Inside a button the label would take the button's text colour.
        _badge->setStyleSheet(QStringLiteral("color: %1;").arg(Tl::css(badge->color)));
        _badge->move(0, 50);
        _badge->adjustSize();
    }
    setFixedHeight(_badge ? kBadgeRowHeight : kRowHeight);
}

QString BarShiftRow::itemsText(const BarRow &row)
{
    // Two teas and one cake read "Tea ×2, Cake ×1"; a row without items gives an empty string.
    QStringList parts;
    for (const BarRowItem &i : row.items)
        parts << i.name + QStringLiteral(" ×") + QString::number(i.qty);
    return parts.join(QStringLiteral(", "));
}

QString BarShiftRow::greyLine() const
{
    // For a cancelled row the reason takes the place of the time and the caller's line.
    if (_row.cancelled)
        return QStringLiteral("отменено: ") + _row.cancelReason;
    return hhmm(_row.at) + QStringLiteral(" · ") + _line;
}

QSize BarShiftRow::sizeHint() const { return {320, _badge ? kBadgeRowHeight : kRowHeight}; }

void BarShiftRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QString amount = money(_row.total);
    const TextStyle sum = Tl::Text::bodyBold;
    // The amount is measured first and the text gets what is left: at a width of 320 and an amount
    // of 80 the text has 320 - 84 - 12 = 224, and anything longer is elided.
    const qreal sumW = moneyTextWidth(amount, sum) + 4;
    const qreal textW = width() - sumW - 12;
    QFont title = Tl::Text::body.font();
    title.setStrikeOut(_row.cancelled);
    p.setFont(title);
    p.setPen(_row.cancelled ? Tl::muted : Tl::text);
    const QFontMetricsF fm(title);
    p.drawText(QRectF(0, 8, textW, 20), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(itemsText(_row), Qt::ElideRight, textW));
    p.setFont(Tl::Text::note.font());
    p.setPen(Tl::muted);
    const QFontMetricsF nm(Tl::Text::note.font());
    p.drawText(QRectF(0, 30, textW, 18), Qt::AlignLeft | Qt::AlignVCenter,
               nm.elidedText(greyLine(), Qt::ElideRight, textW));
    paintMoney(p, QRectF(width() - sumW, 8, sumW, 20), amount,
               _row.cancelled ? sum.withColor(Tl::muted) : sum, Qt::AlignRight | Qt::AlignVCenter);
    p.setPen(Tl::outline);
    // The half pixel centres the line on the last pixel row, 57.5 in a row 58 high; on a whole
    // coordinate antialiasing would smear it over two.
    p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

BarShiftView::BarShiftView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("barShiftView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *body = AsyncView::make<BarShiftState>(&barShiftProvider(),
                                                [this](const BarShiftState &s) { return build(s); });
    // In a sheet: the page placeholder, the failure as a line under it.
    body->setLook(AsyncView::Look::Line);
    body->setPlaceholder([] { return new PageSkeleton; });
    body->setErrorKey(QStringLiteral("barShiftError"));
    column->addWidget(body);
}

QWidget *BarShiftView::build(const BarShiftState &s)
{
    // The shift number tells an open shift from a closed one; without it none of the figures are
    // read.
    if (!s.shiftNumber) {
        auto *closed = textLabel(QStringLiteral("Смена закрыта"), Tl::Text::mutedBody,
                                 {.wrap = true, .align = Qt::AlignCenter});
        closed->setObjectName(QStringLiteral("barShiftClosed"));
        return closed;
    }
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 4, 0);
    col->setSpacing(Tl::Gap::item);

    auto *title = textLabel(QStringLiteral("Бар за смену №") + QString::number(*s.shiftNumber), Tl::Text::sheetTitle);
    title->setObjectName(QStringLiteral("barShiftTitle"));
    col->addWidget(title);
    auto *totals = textLabel(QStringLiteral("Продаж: %1 · товаров: %2 · на ").arg(s.count).arg(s.pieces) + money(s.total),
                             Tl::Text::label.withColor(Tl::soft), {.wrap = true});
    totals->setObjectName(QStringLiteral("barShiftTotals"));
    col->addWidget(totals);

    // The count may be absent, which is treated like 0: no card.
    if (s.missingCount && *s.missingCount > 0) {
        auto *inner = new QWidget;
        auto *c = plainColumn(inner, Tl::Gap::tight);
        c->addWidget(textLabel(QStringLiteral("⚠ Не пробито в Langame: ") + money(s.missingTotal),
                               Tl::Text::bodyBold.withColor(Tl::red), {.wrap = true}));
        c->addWidget(textLabel(QStringLiteral("Продали в Tillora, а чека в Langame нет уже 30 минут. Деньги считаются по "
                                              "Langame — пробейте эти товары в Langame, иначе их не будет в кассе и на складе."),
                               Tl::Text::note.withColor(Tl::soft), {.wrap = true}));
        auto *card = new TlCard(inner);
        card->setObjectName(QStringLiteral("lgMissing"));
        col->addWidget(card);
    }
    // An error adds a line and hides nothing: the figures stay, and the line gives the time of the
    // comparison they rest on.
    if (s.lgError) {
        auto *line = textLabel(QStringLiteral("Langame не отвечает — сверка на ") + hhmm(s.lgAt)
                                   + QStringLiteral(": ") + *s.lgError,
                               Tl::Text::caption.withColor(Tl::amber), {.wrap = true});
        line->setObjectName(QStringLiteral("lgError"));
        col->addWidget(line);
    }

    // The card is shown even when the state has no lounge totals; default ones are used then.
    const LoungeTotals lounge = s.lounge.value_or(LoungeTotals{});
    {
        auto *inner = new QWidget;
        auto *c = plainColumn(inner, Tl::Gap::tight);
        c->addWidget(textLabel(QStringLiteral("Лаунж: пробил кассир / записал бармен"), Tl::Text::noteStrong.withColor(Tl::muted)));
        auto *figures = new MoneyText(money(lounge.punched) + QStringLiteral(" / ") + money(lounge.recorded), Tl::Text::title);
        figures->setObjectName(QStringLiteral("loungeFigures"));
        c->addWidget(figures);
        QString verdict;
        QColor tone = Tl::amber;
        // The difference comes ready with the state and is read as punched minus recorded. With
        // 200 the verdict says 200 more was punched; with -200 the sign is turned, so it says 200
        // more was recorded, without a minus.
        if (lounge.diff == 0) {
            verdict = QStringLiteral("сходится");
            tone = Tl::green;
        } else if (lounge.diff > 0) {
            verdict = QStringLiteral("пробито больше на ") + money(lounge.diff);
        } else {
            verdict = QStringLiteral("записано больше на ") + money(-lounge.diff) + QStringLiteral(" — не всё пробито");
        }
        auto *v = textLabel(verdict, Tl::Text::note.withColor(tone), {.wrap = true});
        v->setObjectName(QStringLiteral("loungeDiff"));
        c->addWidget(v);
        auto *card = new TlCard(inner);
        card->setHighlight(true);
        card->setObjectName(QStringLiteral("loungeCard"));
        col->addWidget(card);
    }

    // A busy shift is hundreds of rows: they are made as the sheet scrolls
    // to them.
    const QPointer<BarShiftView> self(this);
    // Both lists share this maker. The text of a row's grey line comes through a plain function
    // pointer, so the lambdas passed for it must capture nothing.
    auto rows = [self](const QList<BarRow> &list, bar::RowKind kind, const QString &name,
                       QString (*line)(const BarRow &)) {
        auto *grid = new LazyGrid(1, 0, 0);
        grid->setObjectName(name);
        // The list is captured by value because the cards are made later, when the state that
        // build() was given may be gone.
        grid->setCards(int(list.size()), [self, list, kind, line](int i) -> QWidget * {
            const BarRow &row = list.at(i);
            auto *r = new BarShiftRow(row, line(row));
            // A cancelled row gets no handler, so it cannot be cancelled again from here. The
            // handler keeps its own copy of the record, and with the row as context it is dropped
            // when the row is deleted.
            if (!row.cancelled)
                QObject::connect(r, &QAbstractButton::clicked, r, [self, kind, row, r] {
                    if (self)
                        startHeld(
                            r, [self, kind, row](Press press) { return self->cancel(kind, row, std::move(press)); },
                            QStringLiteral("бар смены"));
                });
            return r;
        });
        return grid;
    };
    // Without lounge records the section is left out, heading included, while the sales heading
    // stays and gets a note when there are none.
    if (!s.loungeRecords.isEmpty()) {
        col->addSpacing(Tl::Gap::item);
        col->addWidget(textLabel(QStringLiteral("Записи лаунжа"), Tl::Text::title));
        col->addWidget(rows(s.loungeRecords, bar::RowKind::Lounge, QStringLiteral("barLoungeRows"),
                            [](const BarRow &row) -> QString {
                                return row.guest ? row.by + QStringLiteral(" · ") + *row.guest : row.by;
                            }));
    }
    col->addSpacing(Tl::Gap::item);
    col->addWidget(textLabel(QStringLiteral("Продажи"), Tl::Text::title));
    if (s.sales.isEmpty()) {
        auto *none = textLabel(QStringLiteral("Пока нет"), Tl::Text::mutedLabel);
        none->setObjectName(QStringLiteral("barNoSales"));
        col->addWidget(none);
    } else {
        col->addWidget(rows(s.sales, bar::RowKind::Sale, QStringLiteral("barSaleRows"),
                            [](const BarRow &row) -> QString {
                                return row.by + QStringLiteral(" · ") + payMethodLabel(row.method, PayLabel::Chip);
                            }));
    }
    col->addStretch(1);
    scroll->setWidget(body);
    return scroll;
}

namespace {

// Built outside the coroutine: GCC 12 trips over braced initialisers with
// string literals held across a co_await.
ConfirmAsk cancelAsk(qint64 total)
{
    ConfirmAsk ask;
    ask.title = QStringLiteral("Отменить ") + money(total) + QStringLiteral("?");
    ask.no = QStringLiteral("Нет");
    ask.yes = QStringLiteral("Отменить");
    ask.yesKey = QStringLiteral("cancelYes");
    ask.noKey = QStringLiteral("cancelNo");
    ask.danger = true;
    ask.fieldLabel = QStringLiteral("Причина");
    ask.fieldKey = QStringLiteral("cancelReason");
    return ask;
}

} // namespace

// The arguments are taken by value: the coroutine waits on the dialog, and a reference to a list's
// row could be dangling by the time it goes on.
QCoro::Task<> BarShiftView::cancel(bar::RowKind kind, BarRow row, Press press)
{
    const ConfirmAnswer answer = co_await askConfirm(this, cancelAsk(row.total));
    // Spaces alone count as no reason, so a yes with a blank field sends nothing, the same as a
    // no.
    const QString reason = answer.text.trimmed();
    if (!answer.yes || reason.isEmpty())
        co_return;
    // The row re-reads with the shift's bar: no toast on success.
    const WriteReport quiet;
    // Holds only the kind, the id and the reason, and nothing of the view, so the request itself
    // does not depend on the view still being there.
    const auto sending = [kind, id = row.id, reason] { return bar::postRowCancel(kind, id, reason); };
    co_await runWrite(this, std::move(press), sending,
                      quiet);
}
