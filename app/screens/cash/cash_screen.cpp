/*
 * Builds the cashier's dashboard for the running shift and keeps its figures current. CashScreen
 * hosts an OpenCash page, which stacks a hero card, action tiles, money tiles and summary cards. A
 * new shift state comes in through setState() and is spread by syncHero(), syncMoney() and
 * buildSummaryBlocks(); a session change also rebuilds the action tiles, and a bar-shift change
 * touches the money tiles alone. The rebuilt parts live in slots whose layouts the constructor has
 * to create before a builder runs. Whether the user may see money is read in the constructor and
 * decides which of these blocks exist.
 */
#include "screens/cash/cash_screen.h"
#include "screens/section.h"

#include "screens/section.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/data/bar.h"
#include "core/data/pay_method.h"
#include "core/data/roles.h"
#include "core/data/shift_state.h"
#include "core/formats.h"
#include "core/session.h"
#include "core/theme.h"
#include "screens/section.h"
#include "screens/cash/cash_mini_cards.h"
#include "screens/cash/close_shift_screen.h"
#include "screens/cash/history_sheet.h"
#include "screens/cash/open_shift_view.h"
#include "screens/cash/shift_pages.h"
#include "widgets/async_view.h"
#include "widgets/cards.h"
#include "widgets/kit_paint.h"
#include "widgets/kit_page.h"
#include "widgets/live_text.h"
#include "widgets/money_text.h"
#include "widgets/responsive.h"
#include "widgets/reveal.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tiles.h"
#include "widgets/toast.h"
#include "widgets/wrap_layout.h"

namespace {

// The word forms follow the Russian plural: 1 раз, 3 раза, 7 раз.
QString times(const CountedSum &sum)
{
    return counted(sum.count, QStringLiteral("раз"), QStringLiteral("раза"), QStringLiteral("раз"));
}

// Reason keys of the compensation sums with their labels. The table is a function static, made on
// the first call, so the returned reference stays valid.
const QList<QPair<QString, QString>> &compReasons()
{
    static const QList<QPair<QString, QString>> table{
        {QStringLiteral("game_update"), QStringLiteral("Не обновлена игра")},
        {QStringLiteral("power"), QStringLiteral("Отключение света")},
        {QStringLiteral("pc_broken"), QStringLiteral("Сломался ПК / пересадка")},
        {QStringLiteral("internet"), QStringLiteral("Проблемы с интернетом")},
        {QStringLiteral("temp_account"), QStringLiteral("Одноразовый аккаунт")},
        {QStringLiteral("other"), QStringLiteral("Другое")},
    };
    return table;
}

// An unknown key comes back as it is, so a reason missing from the table still shows up with its
// amount.
QString reasonLabel(const QString &key)
{
    for (const auto &[k, label] : compReasons())
        if (k == key)
            return label;
    return key;
}

// "не обновлена игра ₸ 500 · отключение света ₸ 1 000", largest first.
QString reasonsText(const AmountList &byReason)
{
    // Sorted in a copy, since the summary's own list is const here. The stable sort keeps equal
    // amounts in the order they came: 500, 1 000, 500 becomes 1 000, then the two 500s as before.
    AmountList entries = byReason;
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    QStringList parts;
    for (const auto &[key, amount] : entries)
        parts << reasonLabel(key).toLower() + QLatin1Char(' ') + money(amount);
    return parts.join(QStringLiteral(" · "));
}

// Reads the session at the moment of the call and answers false when nobody is signed in. A widget
// built on the answer goes stale when the rights change, which is why OpenCash rebuilds on session
// changes.
bool can(const QString &key)
{
    const Session s = sessionController().session();
    return s.me && s.me->can(key);
}

} // namespace

// Turns the summary into rows in a fixed order and reads nothing else. Sums of 0 are mostly left
// out, so an uneventful shift gives an empty list, and buildSummaryBlocks() then shows no card at
// all.
QList<NonMoneyRow> nonMoneyRows(const ShiftSummary &summary)
{
    QList<NonMoneyRow> rows;
    const auto &comp = summary.comp;
    if (comp.sum.amount > 0) {
        const QString reasons = reasonsText(comp.byReason);
        rows.append({QStringLiteral("Компенсации гостям"), comp.sum.amount, times(comp.sum) + QStringLiteral(" · ") + reasons,
                     false});
    }
    const auto &owner = summary.owner;
    if (owner.sum.amount > 0) {
        // The note starts with the count; cost and cash join it only when positive, so it has one
        // to three parts and no stray separator.
        QStringList note{times(owner.sum)};
        if (owner.cost > 0)
            note << QStringLiteral("себестоимость ") + money(owner.cost);
        if (owner.cash > 0)
            note << QStringLiteral("наличными ") + money(owner.cash);
        rows.append({QStringLiteral("Взял директор"), owner.sum.amount, note.join(QStringLiteral(" · ")), false});
    }
    if (summary.paid.amount > 0)
        rows.append({QStringLiteral("Уже оплачено раньше"), summary.paid.amount,
                     times(summary.paid) + QStringLiteral(" · товар взамен или за долг — пробит в Langame второй раз"),
                     false});
    if (summary.later.amount > 0)
        rows.append({QStringLiteral("В долг — оплатят позже"), summary.later.amount,
                     times(summary.later) + QStringLiteral(" · ждут в «Открытых счетах»"), false});
    // Here presence decides, not the amount: a refund entry of 0 still gets its row, unlike the
    // sums above.
    if (summary.refund)
        rows.append({QStringLiteral("Возвраты гостям"), summary.refund->amount,
                     times(*summary.refund) + QStringLiteral(" · наличными из кассы"), true});
    // The two kinds of bonus are tested apart, so a bonus entry with both sums at 0 adds no row.
    // buildSummaryBlocks() looks at the entry itself when it adds the history button.
    if (summary.bonus) {
        if (summary.bonus->automatic.amount > 0)
            rows.append({QStringLiteral("Бонусы за пополнение"), summary.bonus->automatic.amount,
                         times(summary.bonus->automatic) + QStringLiteral(" · автоначисление Langame"), false});
        if (summary.bonus->manual.amount > 0)
            rows.append({QStringLiteral("Бонусы начислены вручную"), summary.bonus->manual.amount,
                         times(summary.bonus->manual), false});
    }
    if (summary.depositHeld > 0)
        rows.append({QStringLiteral("Депозиты на руках"), summary.depositHeld,
                     QStringLiteral("ещё не потрачены гостями"), false});
    // The sum arrives positive and is shown negated: 5 000 taken out becomes a red row of -5 000.
    if (summary.langameOut > 0)
        rows.append({QStringLiteral("Изъято на кассе Langame"), -summary.langameOut,
                     QStringLiteral("отметьте в «Истории смены», на что"), true});
    return rows;
}

// ---- hero ----

// The hero's team lines: the shift line, then a grey role and the member's
// name in bold white, wrapped 16 apart with 4 between rows. Painted in one
// widget: as labels (rich text for the bold names) they cost more to measure
// than the rest of the dashboard's head.
class TeamLines : public QWidget {
public:
    explicit TeamLines(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("heroTeam"));
        // Fonts and row metrics are fixed once here, so set(), place() and paintEvent() all work
        // from the same measures.
        _font = Tl::Text::hint.font();
        _bold = _font;
        _bold.setWeight(QFont::Bold);
        const QFontMetricsF fm(_font), fb(_bold);
        _ascent = fm.ascent();
        // The taller of the plain and bold fonts, rounded up, so whole-pixel rows have room for
        // both.
        _rowHeight = qCeil(qMax(fm.height(), fb.height()));
    }

    // Measures each item once and keeps the width, so wrapping for another width needs no new text
    // measuring. It asks for a repaint only; the owner has to lay the widget out again if the
    // number of rows may change, as CashHero::set() does.
    void set(const QString &shiftLine, const QList<QPair<QString, QString>> &team)
    {
        const QFontMetricsF fm(_font), fb(_bold);
        // The shift line is an item with an empty value, which paintEvent() takes as "no bold
        // part".
        _items = {{shiftLine, QString(), QFontMetrics(_font).horizontalAdvance(shiftLine)}};
        QStringList spoken{shiftLine};
        for (const auto &[label, value] : team) {
            // The label brings its own trailing space, so label and name are measured and later
            // drawn without a gap between them.
            _items.append({label, value, qRound(fm.horizontalAdvance(label) + fb.horizontalAdvance(value))});
            spoken << label + value;
        }
        // The text is painted, not held in labels, so assistive tools can read it only through
        // this name.
        setAccessibleName(spoken.join(QStringLiteral(" · ")));
        update();
    }

    // Left edges and rows of the items for a width.
    QList<QPoint> place(int width) const
    {
        // Fills rows greedily from the left; x is in pixels, y is a row number. With a gap of 16,
        // items 100, 90 and 120 wide in a width of 220 go to (0, 0), (116, 0) and (0, 1): the
        // second ends at 206, and the third would end at 342.
        QList<QPoint> at;
        int x = 0, row = 0;
        for (const Item &item : _items) {
            // An item wider than the widget counts as one full row, so the next item starts a new
            // row.
            const int w = qMin(item.width, width);
            if (!at.isEmpty() && x + Tl::Gap::block + w > width) {
                x = 0;
                ++row;
            } else if (!at.isEmpty()) {
                x += Tl::Gap::block;
            }
            at.append({x, row});
            x += w;
        }
        return at;
    }
    int heightFor(int width) const
    {
        // Row numbers only grow, so the last item tells how many rows there are. Three rows need
        // three row heights and two gaps; no items give 0.
        const QList<QPoint> at = place(width);
        const int rows = at.isEmpty() ? 0 : at.last().y() + 1;
        return rows * _rowHeight + qMax(0, rows - 1) * Tl::Gap::tight;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QList<QPoint> at = place(width());
        for (int i = 0; i < _items.size(); ++i) {
            const Item &item = _items[i];
            // drawText() at a point takes the baseline, hence the ascent on top of the row's upper
            // edge. The row step must match heightFor(), or the last row would not fit the height
            // given to the widget.
            const QPointF base(at[i].x(), at[i].y() * (_rowHeight + Tl::Gap::tight) + _ascent);
            p.setFont(_font);
            p.setPen(Tl::muted);
            p.drawText(base, item.label);
            if (item.value.isEmpty())
                continue;
            p.setFont(_bold);
            p.setPen(Tl::text);
            // The bold name starts where the grey label ends, measured in the label's own font.
            p.drawText(base + QPointF(QFontMetricsF(_font).horizontalAdvance(item.label), 0), item.value);
        }
    }

private:
    // One unit that is never split between rows; width covers the grey label and the bold value
    // together.
    struct Item {
        QString label, value;
        int width = 0;
    };
    QList<Item> _items;
    QFont _font, _bold;
    qreal _ascent = 0;
    int _rowHeight = 0;
};

// The top card: who works, cash now and the shift's total. Wide (620 and
// more): name block | total | cash now in one row; narrow: the two figures
// side by side over a rule, the name block under them.
class CashHero : public QWidget {
public:
    struct Data {
        QString name;
        // Nothing: the answer left the figure out; a dash, never ₸ 0.
        std::optional<qint64> cashNow, shiftTotal;
        QString note, shiftLine;
        QList<QPair<QString, QString>> team;
        // False: the name block alone, with the note under it; no figure.
        bool figures = true;
    };

    explicit CashHero(QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("cashHero"));
        QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The children are placed by arrange() without a QLayout, so the card itself has to tell
        // its parent layout that its height depends on its width.
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
        const TextStyle grey = Tl::Text::mutedLabel;
        _welcome = textLabel(QStringLiteral("Добро пожаловать"), grey, {}, this);
        _name = textLabel(QString(), Tl::Text::heroName, {}, this);
        _team = new TeamLines(this);
        _cashLabel = textLabel(QStringLiteral("В кассе сейчас"), grey, {}, this);
        _cash = new LiveText(QString(), Tl::Text::heroFigure, this);
        _cash->setObjectName(QStringLiteral("cashNow"));
        _totalLabel = textLabel(QStringLiteral("Сумма за смену"), grey, {}, this);
        _total = new LiveText(QString(), Tl::Text::heroTotal, this);
        _total->setObjectName(QStringLiteral("shiftTotal"));
        _note = textLabel(QString(), Tl::Text::mutedNote, {}, this);
        _note->setObjectName(QStringLiteral("shiftTotalNote"));
    }

    void set(const Data &d)
    {
        // The texts, the team lines and _data all have to be in place before arrange() runs,
        // because it measures from them.
        _name->setText(d.name);
        showFigure(_cash, d.cashNow);
        showFigure(_total, d.shiftTotal);
        _note->setText(d.note);
        // Compared with the data shown so far, so the team is measured again only when one of its
        // lines changed.
        if (d.shiftLine != _data.shiftLine || d.team != _data.team)
            _team->set(d.shiftLine, d.team);
        _data = d;
        // A height of -1 marks the cache as empty. It is cleared before updateGeometry(), so the
        // layouts' next question is answered from the new data.
        _measured = {0, -1};
        // A hero not shown yet is placed when it gets its size.
        if (isVisible())
            arrange(width(), true);
        updateGeometry();
    }

    bool narrow() const { return width() < Tl::heroBreakpoint; }
    bool hasHeightForWidth() const override { return true; }
    // Layouts ask the same width many times while a page is built: measured
    // once per width until the data changes.
    int heightForWidth(int w) const override
    {
        // The cast is needed because arrange() is not const; with apply false it leaves the
        // children and the rule alone, so a const query stays a query.
        if (_measured.first != w || _measured.second < 0)
            _measured = {w, const_cast<CashHero *>(this)->arrange(w, false)};
        return _measured.second;
    }
    // A preferred width of 800 is above the breakpoint, so the hint describes the one-row form.
    QSize sizeHint() const override { return {800, heightForWidth(800)}; }

protected:
    void resizeEvent(QResizeEvent *) override { arrange(width(), true); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the 1-wide outline on whole pixels and keeps it from being cut
        // at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(Tl::cardHighlightEdge, 1));
        p.setBrush(Tl::cardHighlight);
        p.drawRoundedRect(box, Tl::cardRadius, Tl::cardRadius);
        // A default QRect is not valid, so the line is drawn only after arrange() has set it,
        // which it does in the narrow form with figures.
        if (_rule.isValid()) {
            p.setPen(QPen(Tl::outline, 1));
            p.drawLine(QPointF(_rule.left(), _rule.top() + 0.5), QPointF(_rule.right(), _rule.top() + 0.5));
        }
    }

private:
    static QString figureText(const std::optional<qint64> &amount)
    {
        // arrange() sizes the figures by this text, so it has to read the same as what
        // showFigure() puts on screen.
        return amount ? money(*amount) : QStringLiteral("—");
    }
    static void showFigure(LiveText *figure, const std::optional<qint64> &amount)
    {
        if (amount)
            figure->setAmount(*amount);
        else
            figure->setText(figureText(amount));
    }
    // A money figure in the style's size at most, made smaller until it fits.
    static TextStyle fitted(const QString &text, const TextStyle &style, int width)
    {
        TextStyle s = style.withColor(Tl::text);
        // Shrinks in steps of 1 and stops at 12 at the latest, even if the text is still too wide
        // by then, so a very long sum cannot become unreadably small.
        while (s.size > 12 && moneyTextWidth(text, s) > width)
            s.size -= 1;
        return s;
    }
    // Line height from the font size with 4 to spare: size 30 gives 34.5, rounded up to 35, so 39.
    static int figureHeight(const TextStyle &s) { return int(std::ceil(s.size * 1.15)) + 4; }

    // Places the children for width w (when apply) and returns the height.
    int arrange(int w, bool apply)
    {
        // Both passes run through the same arithmetic: heightForWidth() asks with apply false,
        // resizeEvent() places with apply true. A height changed in one branch only would leave
        // the card too short or too tall for its children. There are three forms: without figures,
        // wide, and narrow.
        const bool isNarrow = w < Tl::heroBreakpoint;
        const int padX = isNarrow ? Tl::heroPadNarrow : Tl::heroPadX;
        const int padY = isNarrow ? Tl::heroPadNarrow : Tl::heroPadY;
        // The floor of 100 keeps the widths below positive when a layout asks about a very small
        // or zero width.
        const int inner = qMax(100, w - 2 * padX);
        const int labelH = Tl::heroLabelHeight;
        const QString cashText = figureText(_data.cashNow), totalText = figureText(_data.shiftTotal);
        // Measuring (apply false) only reads: a size query must leave the children as they are.
        const QFont nameFont = (isNarrow ? Tl::Text::heroNameNarrow : Tl::Text::heroName).font();
        if (apply)
            _name->setFont(nameFont);
        const int nameH = QFontMetrics(nameFont).height() + 2;

        // Returns the block's height, whatever y is, so the wide form can measure it at 0, 0 first
        // and place it centred afterwards. The narrow form leaves the welcome line out of both the
        // height and the placing.
        auto nameBlock = [&](int x, int y, int width, bool place) {
            int at = y;
            if (!isNarrow) {
                if (place)
                    _welcome->setGeometry(x, at, width, labelH);
                at += labelH;
            }
            if (place)
                _name->setGeometry(x, at, width, nameH);
            at += nameH + Tl::Gap::tight;
            const int teamH = _team->heightFor(width);
            if (place)
                _team->setGeometry(x, at, width, teamH);
            return at + teamH - y;
        };

        // Visibility depends on the form, so it is set again on each placing. The note is hidden
        // in the narrow form with figures, whose height leaves no room for it; without figures it
        // shows at any width.
        if (apply) {
            _welcome->setVisible(!isNarrow);
            _note->setVisible((!isNarrow || !_data.figures) && !_data.note.isEmpty());
            // The casts give the braced list one element type; label and figure pointers side by
            // side would not deduce one.
            for (QWidget *figure : {static_cast<QWidget *>(_cashLabel), static_cast<QWidget *>(_cash),
                                    static_cast<QWidget *>(_totalLabel), static_cast<QWidget *>(_total)})
                figure->setVisible(_data.figures);
        }

        if (!_data.figures) {
            const int nameHt = nameBlock(padX, padY, inner, apply);
            // An empty note takes neither a line nor the gap before it, here and in the returned
            // height.
            const int noteH = _data.note.isEmpty() ? 0 : _note->sizeHint().height();
            if (apply) {
                // Cleared because a rule left from an earlier narrow placing would otherwise still
                // be painted.
                _rule = {};
                _note->setGeometry(padX, padY + nameHt + Tl::Gap::tight, inner, noteH);
                update();
            }
            return padY * 2 + nameHt + (noteH ? Tl::Gap::tight + noteH : 0);
        }

        if (!isNarrow) {
            // The caps keep long sums from squeezing out the name: with an inner width of 600,
            // cash gets at most 200 and the total at most 150 before their fonts shrink.
            const TextStyle cashStyle = fitted(cashText, Tl::Text::heroFigure, inner / 3);
            const TextStyle totalStyle = fitted(totalText, Tl::Text::heroTotal, inner / 4);
            // A column is as wide as the wider of its figure and its label, so a short sum or a
            // dash does not cut the label. The total's column also makes room for the note.
            const int cashW = qMax(int(moneyTextWidth(cashText, cashStyle)) + 4,
                                   QFontMetrics(_cashLabel->font()).horizontalAdvance(_cashLabel->text()));
            const int noteW = _data.note.isEmpty() ? 0 : QFontMetrics(_note->font()).horizontalAdvance(_data.note);
            const int totalW = std::max({int(moneyTextWidth(totalText, totalStyle)) + 4, noteW,
                                     QFontMetrics(_totalLabel->font()).horizontalAdvance(_totalLabel->text())});
            // Widths come first and heights second: the team lines wrap within what the figures
            // and gaps leave, so the name block's height is known only after this.
            const int nameW = qMax(120, inner - Tl::Gap::wide - totalW - Tl::heroCashGap - cashW);
            const int nameHt = nameBlock(0, 0, nameW, false);
            const int cashH = labelH + figureHeight(cashStyle);
            // The 16 is the note's line; it has to equal the height given to the note when it is
            // placed below.
            const int totalH = labelH + figureHeight(totalStyle) + (_data.note.isEmpty() ? 0 : 16);
            const int rowH = std::max({nameHt, cashH, totalH});
            if (apply) {
                _rule = {};
                // Each of the three parts is centred in the row by itself: in a row of 90, a block
                // of 60 starts 15 down.
                nameBlock(padX, padY + (rowH - nameHt) / 2, nameW, true);
                int x = padX + nameW + Tl::Gap::wide;
                int y = padY + (rowH - totalH) / 2;
                _totalLabel->setGeometry(x, y, totalW, labelH);
                _total->setStyle(totalStyle);
                _total->setGeometry(x, y + labelH, totalW, figureHeight(totalStyle));
                _note->setGeometry(x, y + labelH + figureHeight(totalStyle), totalW, 16);
                // The total follows the name block from the left, while cash is set from the right
                // edge, so it stays flush right whatever the widths before it are.
                x = w - padX - cashW;
                y = padY + (rowH - cashH) / 2;
                _cashLabel->setGeometry(x, y, cashW, labelH);
                _cash->setStyle(cashStyle);
                _cash->setGeometry(x, y + labelH, cashW, figureHeight(cashStyle));
                update();
            }
            return padY * 2 + rowH;
        }

        // Narrow: cash now (6) and total (5) side by side, bottoms aligned.
        const int gap = Tl::Gap::line;
        // The total takes the remainder, so integer division loses no pixel: of 300, cash gets 163
        // and the total 137.
        const int cashW = (inner - gap) * 6 / 11, totalW = inner - gap - cashW;
        const TextStyle cashStyle = fitted(cashText, Tl::Text::heroFigureNarrow, cashW);
        const TextStyle totalStyle = fitted(totalText, Tl::Text::heroTotalNarrow, totalW);
        const int cashH = labelH + figureHeight(cashStyle), totalH = labelH + figureHeight(totalStyle);
        const int figuresH = qMax(cashH, totalH);
        // Running offsets from the top: the figures, a gap, the 1-high rule, another gap, then the
        // name block. The last offset plus the block's height and the padding is the returned
        // height.
        const int ruleY = padY + figuresH + Tl::Gap::line;
        const int nameY = ruleY + 1 + Tl::Gap::line;
        const int nameHt = nameBlock(padX, nameY, inner, apply);
        if (apply) {
            // The lower column is pushed down by the difference in height, which lines the bottoms
            // up: with heights 60 and 50, cash starts at the padding and the total 10 below it.
            _cashLabel->setGeometry(padX, padY + figuresH - cashH, cashW, labelH);
            _cash->setStyle(cashStyle);
            _cash->setGeometry(padX, padY + figuresH - cashH + labelH, cashW, figureHeight(cashStyle));
            const int tx = padX + cashW + gap;
            _totalLabel->setGeometry(tx, padY + figuresH - totalH, totalW, labelH);
            _total->setStyle(totalStyle);
            _total->setGeometry(tx, padY + figuresH - totalH + labelH, totalW, figureHeight(totalStyle));
            _rule = QRect(padX, ruleY, inner, 1);
            update();
        }
        return nameY + nameHt + padY;
    }

    // What was last set; arrange() reads figures, note and form from here, not from the children.
    Data _data;
    // Mutable because the const heightForWidth() fills it.
    mutable QPair<int, int> _measured{0, -1}; // width, height
    QLabel *_welcome, *_name, *_cashLabel, *_totalLabel, *_note;
    TeamLines *_team;
    LiveText *_cash, *_total;
    QRect _rule;
};

// ---- screen ----

// The cashier's dashboard is the section "orvo".
static SectionRegistration registration(QStringLiteral("orvo"), [](const Section &, const QString &, GoFn go) {
    // Made without a parent, so the receiver has to take it into a widget tree or delete it.
    return new CashScreen(std::move(go));
});

CashScreen::CashScreen(GoFn go, QWidget *parent) : QWidget(parent), _go(std::move(go))
{
    setObjectName(QStringLiteral("CashScreen"));
    // Keys reach keyPressEvent() only when the screen can hold the focus; this lets both Tab and a
    // click give it.
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A local copy lets the factory capture the callback itself and not a pointer to this screen.
    const GoFn goFn = _go;
    _body = followShift<OpenCash>(this, [goFn](const ShiftState &state) { return new OpenCash(state, goFn); });
    layout->addWidget(_body);
}

void CashScreen::keyPressEvent(QKeyEvent *event)
{
    // A key that is not a refresh key goes on to QWidget, which leaves it unaccepted for the
    // parent to handle.
    if (!refreshShiftOnKey(event))
        QWidget::keyPressEvent(event);
}

// ---- open shift page ----

QString OpenCash::loungeHint(const std::optional<BarShiftState> &barShift)
{
    // Without a bar shift or its lounge part there is nothing to compare, so the hint only says
    // what the figure is made of.
    if (!barShift || !barShift->lounge)
        return QStringLiteral("пробито кассиром · записи бармена");
    const LoungeTotals &l = *barShift->lounge;
    QString hint = QStringLiteral("бармен записал ") + money(l.recorded);
    // A negative difference is shown as a positive shortfall: 5 000 recorded with a difference of
    // -700 reads «бармен записал ₸ 5 000 · не пробито ₸ 700 · история →». Zero or a surplus adds
    // nothing.
    if (l.diff < 0)
        hint += QStringLiteral(" · не пробито ") + money(-l.diff);
    return hint + QStringLiteral(" · история →");
}

QString OpenCash::redzoneTileLabel(int windowWidth)
{
    // The narrow label carries a soft hyphen, an invisible place where the long word may break
    // inside a small tile.
    return windowWidth < 600 ? QStringLiteral("Неоплачен\u00ADные") : QStringLiteral("Неоплаченные счета");
}

OpenCash::OpenCash(const ShiftState &state, GoFn go, QWidget *parent)
    : KitPage(QString(), parent), _state(state), _go(std::move(go))
{
    setObjectName(QStringLiteral("openCash"));
    setEdges(Edges::Even);
    // Read here and not again by the watchers below: it decides which blocks the page is made of,
    // and those are not rebuilt later.
    _seesMoney = seesShiftMoney(sessionController().session().me);

    // Makes an empty block and stores its layout in the given member. The builders swap the
    // content inside, so a rebuilt part keeps its place on the page.
    const auto slot = [](QVBoxLayout *&layout) {
        auto *w = new QWidget;
        layout = plainColumn(w);
        return w;
    };

    _hero = new CashHero;
    addBlock(_hero, {.gapAfter = 0});
    // The cashier's invoice notices, 14 above the actions; none when
    // purchasing has none for this user.
    if (QWidget *notices = placedLinkBlock(PlacedLinkKey::InvoiceNotices, _go)) {
        notices->setContentsMargins(0, Tl::Gap::card, 0, 0);
        addBlock(notices, {.reveal = false, .gapAfter = 0});
    }
    addBlock(slot(_actionsSlot), {.gapAfter = 0});
    // The guests' bar orders, with their own gap, while any waits.
    if (QWidget *orders = placedBlock(PlacedBlockKey::GuestOrdersGap))
        addBlock(orders, {.reveal = false, .gapAfter = 0});
    // The shift's to-do, placed by the tasks; its link opens their section.
    QWidget *todo = placedLinkBlock(PlacedLinkKey::TodoBlock, [this](const QString &key) { _go(key); });
    if (!todo) {
        todo = new QWidget;
        todo->hide();
    }
    if (!_seesMoney) {
        // Without the money: the team, the actions his rights open, the tasks.
        todo->setContentsMargins(0, Tl::Gap::section, 0, 0);
        addBlock(todo, {.reveal = false, .gapAfter = 0});
        syncHero();
        buildActions();
        // The name and the permitted actions come from the session, so both are renewed with it.
        // This branch returns before the money and summary slots are made.
        sessionProvider().watch(this, [this] {
            syncHero();
            buildActions();
        });
        return;
    }
    addBlock(slot(_moneySlot), {.gapAfter = Tl::Gap::section});
    addBlock(new Wrap2(todo, new ClubNowCard([this] { _go(QStringLiteral("pc")); })), {.reveal = false, .gapAfter = 0});
    addBlock(slot(_summarySlot), {.reveal = false, .gapAfter = Tl::Gap::section});
    addBlock(new Wrap2(new TabsMini([this] { _go(QStringLiteral("debts")); }),
                       new RedMini([this] { _go(QStringLiteral("redzone")); })),
             {.reveal = false, .gapAfter = 0});

    // The first fill, after all slots exist; the watchers below repeat parts of it on changes.
    syncHero();
    buildActions();
    syncMoney();
    buildSummaryBlocks();
    // The summary is included because its non-money card depends on a right. The money tiles read
    // only the shift and the bar's view, so they are left alone.
    sessionProvider().watch(this, [this] {
        syncHero();
        buildActions();
        buildSummaryBlocks();
    });
    // Also on loading and failure: the lounge tile waits for the bar's view
    // and falls back to 0 only when that view could not be read.
    barShiftProvider().watch(this, [this] { syncMoney(); });
}

void OpenCash::setState(const ShiftState &state)
{
    _state = state;
    syncHero();
    // Without the money the two slots used below were not made, and filling them would go through
    // a layout that does not exist.
    if (!_seesMoney)
        return;
    syncMoney();
    buildSummaryBlocks();
}

void OpenCash::resizeEvent(QResizeEvent *event)
{
    KitPage::resizeEvent(event);
    // Judged by the window, not by the page's own width. The tiles are rebuilt only when the
    // breakpoint is crossed, since a label depends on it; ordinary resizing leaves them in place.
    const bool narrowWindow = window()->width() < Tl::touchBreakpoint;
    if (narrowWindow != _narrowWindow) {
        _narrowWindow = narrowWindow;
        buildActions();
    }
}

void OpenCash::syncHero()
{
    // Without an open shift an empty one stands in, so the lines below need no test of their own.
    const OpenShift shift = _state.shift.value_or(OpenShift{});
    const ShiftSummary &summary = _state.summary;
    // A role nobody holds and a member without a name both show as a dash, which keeps all four
    // roles in view.
    const auto member = [](const std::optional<TeamMember> &m) {
        return !m || m->name.isEmpty() ? QStringLiteral("—") : m->name;
    };
    CashHero::Data d;
    const Session s = sessionController().session();
    d.name = s.me ? s.me->name : QString();
    d.figures = _seesMoney;
    // Three cases: rights but no figures in the answer, rights with figures, and no rights. In the
    // first, cashNow and shiftTotal stay unset, so the hero draws dashes; in the last, figures is
    // false and it drops them altogether.
    if (_seesMoney && !summary.figures) {
        // The rights changed on the server before this frame read them: the
        // answer has no money, so nothing is shown as if it were ₸ 0.
        d.note = QStringLiteral("Суммы смены не пришли — обновятся с вашими правами");
    } else if (_seesMoney) {
        d.cashNow = _state.cash();
        d.shiftTotal = summary.allMoney;
        // Held deposits take the note over from the list of payment methods, because they are part
        // of the total shown above it.
        d.note = summary.depositHeld > 0 ? QStringLiteral("в т.ч. депозиты гостей ") + money(summary.depositHeld)
                                         : QStringLiteral("нал + Kaspi + POS + Freedom");
    } else {
        d.note = QStringLiteral("Деньги смены видят кассир, администратор и директор");
    }
    d.shiftLine = QStringLiteral("Смена · ")
                  + (shift.kind == ShiftKind::day ? QStringLiteral("дневная") : QStringLiteral("ночная"))
                  + QStringLiteral(" · открыта ") + hhmm(shift.openedAt);
    d.team = {{QStringLiteral("Кассир: "), member(shift.team.cashier)},
              {QStringLiteral("Оператор: "), member(shift.team.hallOperator)},
              {QStringLiteral("Бармен: "), member(shift.team.bartender)},
              {QStringLiteral("Клинер: "), member(shift.team.cleaner)}};
    _hero->set(d);
}

void OpenCash::buildActions()
{
    // The box owns its tiles, so deleting it removes them as well. Pointers to single action tiles
    // must not be kept across a rebuild.
    if (_actions) {
        _actionsSlot->removeWidget(_actions);
        delete _actions;
        _actions = nullptr;
    }
    // key becomes the tile's object name, while go is the section handed to _go. An empty go marks
    // the one action that opens a screen directly.
    struct Action {
        QString permission;
        QString label, icon, key, go;
        bool danger = false;
    };
    // The order here is the order on the page. An entry whose permission the user lacks is
    // skipped, so the others close up without a hole.
    const QList<Action> table{
        {Right::sellProducts, QStringLiteral("Карта ПК"), QStringLiteral("desktop_windows"), QStringLiteral("go_pc"),
         QStringLiteral("pc")},
        {Right::sellProducts, QStringLiteral("Бар"), QStringLiteral("local_cafe"), QStringLiteral("go_bar"),
         QStringLiteral("bar")},
        {Right::sellProducts, QStringLiteral("Открытые счета"), QStringLiteral("receipt_long"), QStringLiteral("go_debts"),
         QStringLiteral("debts")},
        {Right::sellProducts, redzoneTileLabel(_narrowWindow ? 599 : 600), QStringLiteral("report_gmailerrorred"),
         QStringLiteral("go_redzone"), QStringLiteral("redzone"), true},
        {Right::openShift, QStringLiteral("Касса"), QStringLiteral("payments"), QStringLiteral("go_cash"),
         QStringLiteral("cash")},
        {Right::closeShift, QStringLiteral("Закрытие смены"), QStringLiteral("lock"), QStringLiteral("goClose"),
         QString()},
    };
    auto *grid = new ActionGrid(150);
    int shown = 0;
    for (const Action &a : table) {
        if (!can(a.permission))
            continue;
        std::function<void()> tap;
        if (!a.go.isEmpty()) {
            // Copied because the table is local and gone by the time the tile is tapped.
            const QString key = a.go;
            tap = [this, key] { _go(key); };
        } else {
            tap = [this] {
                if (Toast *t = Toast::current(window()))
                    t->hide();
                openCloseShiftScreen(this);
            };
        }
        auto *tile = new ActionTile(a.label, a.icon, tap, a.danger);
        tile->setObjectName(a.key);
        tile->setAccessibleName(a.label);
        tile->setProperty("icon", a.icon);
        grid->addTile(tile);
        ++shown;
    }
    // The 14 under the hero stays when no tile is shown: the money tiles
    // then stand 28 under it.
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, Tl::Gap::card, 0, 0);
    // The grid has no parent until the column takes it, so an unused one has to be deleted here.
    if (shown == 0)
        delete grid;
    else
        col->addWidget(grid);
    _actions = box;
    _actionsSlot->addWidget(_actions);
}

// Describes the tiles without touching widgets. Their number, order, labels and methods are fixed,
// which lets syncMoney() compare old and new by position. A tile with an empty method has no
// history to open.
QList<OpenCash::Tile> OpenCash::moneyTiles() const
{
    // Empty both when there is no shift and when the shift has no counted opening cash; the tile
    // then waits with 0 behind it.
    const std::optional<qint64> openingCash = _state.shift ? _state.shift->openingCash : std::nullopt;
    const ShiftSummary &summary = _state.summary;
    // Figures the answer left out wait under a dash, as a loading one does.
    const bool unknown = !summary.figures;
    const auto &kaspi = summary.kaspi;
    // The split is shown once either part adds something; otherwise a general hint takes its
    // place. As the amounts are part of the hint, a change in them makes syncMoney() rebuild the
    // tiles.
    const QString kaspiHint = kaspi.app + kaspi.pc > 0 ? QStringLiteral("телефон ") + money(kaspi.app)
                                                             + QStringLiteral(" · компьютер ") + money(kaspi.pc)
                                                             + QStringLiteral(" · история →")
                                                       : QStringLiteral("Kaspi QR и переводы · история →");
    const auto &bar = barShiftProvider().value();
    // A bar view that has arrived without a lounge part counts as 0 and is not pending.
    const qint64 punched = bar && bar->lounge ? bar->lounge->punched : 0;
    // The lounge figure waits for the bar's shift: a failed read is no ₸ 0.
    const bool loungePending = AsyncView::stateOf(barShiftProvider()) != AsyncView::State::Data;
    return {
        {QStringLiteral("Остаток на начало смены"), openingCash.value_or(0), QStringLiteral("пересчитано при открытии"),
         QString(), QString(), !openingCash},
        {QStringLiteral("Общий приход налом"), summary.methodAmount(PayMethod::cash),
         QStringLiteral("все оплаты наличными за смену · история →"), QStringLiteral("stat_CASH"), PayMethod::cash,
         unknown},
        {QStringLiteral("Общий приход Kaspi"), kaspi.total.value_or(summary.methodAmount(PayMethod::bank)),
         kaspiHint, QStringLiteral("stat_BANK"), PayMethod::bank, unknown},
        {QStringLiteral("Общий приход POS-терминал"), kaspi.pos.value_or(summary.methodAmount(PayMethod::pos)),
         QStringLiteral("безнал, пробитый на кассе · история →"), QStringLiteral("stat_POS"), PayMethod::pos, unknown},
        {QStringLiteral("Общий приход Freedom"), summary.methodAmount(PayMethod::freedom),
         QStringLiteral("Freedom Bank"), QString(), QString(), unknown},
        {QStringLiteral("Лаунж"), punched, loungeHint(bar), QStringLiteral("stat_LOUNGE"), PayMethod::lounge,
         loungePending},
    };
}

void OpenCash::syncMoney()
{
    const QList<Tile> tiles = moneyTiles();
    // Only the value and the pending mark are updated in place; the hint is handed over when a
    // tile is made. So equal hints allow an update, and one changed hint rebuilds the whole grid.
    // More cash alone just moves a figure, while a Kaspi phone sum going from 3 000 to 4 000
    // changes its hint and rebuilds. The first call builds as well, since there is no grid yet.
    bool sameHints = _money && tiles.size() == _shownTiles.size();
    for (int i = 0; sameHints && i < tiles.size(); ++i)
        sameHints = tiles[i].hint == _shownTiles[i].hint;
    if (sameHints) {
        // Figures roll to their new values.
        for (int i = 0; i < tiles.size(); ++i) {
            _tiles[i]->setValue(tiles[i].value);
            _tiles[i]->setPending(tiles[i].pending);
        }
        _shownTiles = tiles;
        return;
    }
    if (_money) {
        _moneySlot->removeWidget(_money);
        delete _money;
    }
    // These pointed at tiles inside the box just deleted, so they must go before new ones are
    // added.
    _tiles.clear();
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, Tl::Gap::card, 0, 0);
    auto *grid = new MoneyGrid;
    for (const Tile &t : tiles) {
        std::function<void()> tap;
        if (!t.method.isEmpty()) {
            // Copied for the tap, because the list of tiles ends with this call.
            const QString method = t.method;
            tap = [this, method] { showMethodHistory(this, method); };
        }
        auto *tile = new MoneyStat(t.label, t.value, MoneyStatOptions{.hint = t.hint, .icon = {}, .onTap = tap});
        tile->setPending(t.pending);
        if (!t.key.isEmpty())
            tile->setObjectName(t.key);
        grid->addTile(tile);
        _tiles << tile;
    }
    col->addWidget(grid);
    _money = box;
    _moneySlot->addWidget(_money);
    // Kept as the measure for the next call; the positions match those in _tiles.
    _shownTiles = tiles;
}

void OpenCash::buildSummaryBlocks()
{
    const ShiftSummary summary = _state.summary;
    const bool mayExpenses = can(Right::viewExpenses);
    // Skips the rebuild when neither the summary nor the right to see expenses has changed. The
    // right used for the build is stored on the widget as a property, and testing _summary first
    // keeps the property from being read off a null pointer.
    if (_summary && summary == _shownSummary && _summary->property("expenses").toBool() == mayExpenses)
        return;
    _shownSummary = summary;
    if (_summary) {
        _summarySlot->removeWidget(_summary);
        delete _summary;
    }
    _summary = new QWidget;
    _summary->setProperty("expenses", mayExpenses);
    auto *col = plainColumn(_summary);
    // Keeps "no breakdown" apart from an empty one, so the card can tell them apart. The map
    // orders by method key, and a repeated key would leave its last amount, not the sum.
    const auto methods = [](const std::optional<AmountList> &list) -> std::optional<QMap<QString, qint64>> {
        if (!list)
            return std::nullopt;
        QMap<QString, qint64> out;
        for (const auto &[key, amount] : *list)
            out.insert(key, amount);
        return out;
    };
    // Without the shift's figures there is no revenue to show, not ₸ 0 of it.
    if (summary.figures) {
        col->addSpacing(Tl::Gap::section);
        col->addWidget(new Wrap2(new RevenueCard(QStringLiteral("Общая выручка за время"), QStringLiteral("desktop_windows"),
                                             summary.pcTotal, methods(summary.timeBy)),
                             new RevenueCard(QStringLiteral("Общая выручка бар"), QStringLiteral("local_cafe"),
                                             summary.barTotal, methods(summary.barBy))));
    }

    // Depends on the amount alone: with nothing repaid the card is left out together with its gap.
    if (summary.debtTotal > 0) {
        col->addSpacing(Tl::Gap::card);
        auto *card = new InfoCard(QStringLiteral("Оплаты неоплаченных счетов"));
        card->setObjectName(QStringLiteral("debtPayments"));
        card->setLink(QStringLiteral("все →"), [this] { _go(QStringLiteral("redzone")); });
        card->addWidget(new InfoRow(QStringLiteral("Погашено за смену"), money(summary.debtTotal),
                                    QStringLiteral("входит в общий приход сверху")));
        col->addWidget(card);
    }

    const QList<NonMoneyRow> rows = nonMoneyRows(summary);
    // Needs both the right and at least one row, so neither a heading over nothing nor a hidden
    // sum appears.
    if (mayExpenses && !rows.isEmpty()) {
        col->addSpacing(Tl::Gap::card);
        auto *card = new InfoCard(QStringLiteral("Не деньги за смену"));
        card->setObjectName(QStringLiteral("nonMoney"));
        card->setLink(QStringLiteral("подробно →"), [this] { _go(QStringLiteral("cash")); });
        for (const NonMoneyRow &r : rows)
            card->addWidget(new InfoRow(r.title, money(r.amount), r.note,
                                        r.red ? std::optional<QColor>(Tl::red) : std::nullopt));
        // Tied to the bonus entry and not to its rows, so the history can be opened even when both
        // bonus sums are 0, provided another row keeps the card on the page.
        if (summary.bonus) {
            auto *history = new QPushButton(QStringLiteral("История бонусов →"));
            history->setObjectName(QStringLiteral("bonusHistory"));
            history->setCursor(Qt::PointingHandCursor);
            history->setFlat(true);
            history->setStyleSheet(
                QStringLiteral("QPushButton{color:%1;background:transparent;border:none;font-weight:600;"
                               "padding:8px 0;text-align:left;}")
                    .arg(Tl::css(Tl::bronze)));
            // The page is the context object, so the connection ends with the page as well as with
            // the button.
            connect(history, &QPushButton::clicked, this, [this] { showBonusHistory(this); });
            card->addWidget(history);
            // Left alignment keeps the button at its own width; otherwise the column would stretch
            // it, and its click area, over the whole card.
            card->body()->setAlignment(history, Qt::AlignLeft);
        }
        col->addWidget(card);
    }
    _summarySlot->addWidget(_summary);
}
