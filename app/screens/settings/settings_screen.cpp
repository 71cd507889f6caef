/*
 * Lays out the settings page: a grid of tiles, a row for the service's operator and a delete
 * button for the club's owner. The tiles and both blocks are made once in the constructor. After
 * that sync() renews the subtitles and picks the cards to show when the settings change, and
 * syncPerson() shows or hides the two blocks when the session changes. A press on a tile goes to
 * open(), where SettingsTile::tap() decides what follows. The tiles paint themselves, and the grid
 * gives them equal cells worked out from its width.
 */
#include "screens/settings/settings_screen.h"

#include <QDate>
#include <QHBoxLayout>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

#include "core/club_time.h"
#include "core/data/roles.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/platform.h"
#include "core/run_reported.h"
#include "core/session.h"
#include "screens/settings/section_sheet.h"
#include "widgets/small_views.h"
#include "widgets/write_run.h"
#include "widgets/state_banner.h"
#include "widgets/btn.h"
#include "widgets/icons.h"
#include "widgets/list_row.h"
#include "widgets/sheet.h"
#include "widgets/tl_card.h"
#include "widgets/toast.h"

// A static object, so the key and the factory are handed over as the program starts. The factory
// passes on only go, and gives the page no parent.
static SectionRegistration registration(QStringLiteral("settings"), [](const Section &, const QString &, GoFn go) {
    return new SettingsScreen(std::move(go));
});

namespace {

constexpr int kGridGap = 14;
constexpr int kIconBox = 42;
constexpr int kIconSize = 20;
constexpr int kChevron = 18;
// The least widths of the grid for two and for three columns. sizeHint() also takes the larger one
// as its width.
constexpr int kTwoColumns = 560;
constexpr int kThreeColumns = 900;
constexpr int kOperatorGap = 18;
constexpr int kDeleteGap = 24;

// The grey line in at most two lines, the second cut with an ellipsis.
QStringList twoLines(const QString &text, const QFont &font, int width)
{
    // A row too narrow for any text gives no lines, and paintEvent() then centres the title alone.
    if (text.isEmpty() || width <= 0)
        return {};
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // A line has no useful length until it has its width, so this must come before
        // textLength() is read.
        line.setLineWidth(width);
        // The second line takes all the text that is left, not just the part that fits.
        // elidedText() thus adds the ellipsis only when the rest is too wide: a text of four lines
        // is cut, one of exactly two is shown whole.
        if (lines.size() == 1) {
            const QString rest = text.mid(line.textStart());
            lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        // The space at which the line breaks may be counted in its length; trimmed() drops it.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace

// ---- SettingsTileRow

SettingsTileRow::SettingsTileRow(const SettingsTile::Record &record, QWidget *parent)
    : QAbstractButton(parent), _record(record)
{
    setObjectName(QStringLiteral("set_") + record.key);
    setText(record.title);
    // Makes Qt repaint the row as the pointer enters and leaves. paintEvent() draws the highlight
    // from underMouse(), which would otherwise show late.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsTileRow::setSubtitle(const QString &subtitle)
{
    // sync() calls this for every row on each change of the settings, so an unchanged text stops
    // here without a repaint.
    if (subtitle == _subtitle)
        return;
    _subtitle = subtitle;
    setAccessibleDescription(subtitle);
    update();
}

void SettingsTileRow::paintEvent(QPaintEvent *)
{
    //  [▣]  Title ................................ >
    //       grey line that may take
    //       two lines at most…
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(Tl::pressHighlight);
        p.drawRoundedRect(rect(), Tl::radius, Tl::radius);
    }
    const qreal mid = height() / 2.0;
    const QRectF box(Tl::Gap::item, mid - kIconBox / 2.0, kIconBox, kIconBox);
    p.setPen(Qt::NoPen);
    p.setBrush(Tl::iconTile);
    p.drawRoundedRect(box, Tl::radius, Tl::radius);
    paintKitIcon(p, QRectF(box.center().x() - kIconSize / 2.0, mid - kIconSize / 2.0, kIconSize, kIconSize), _record.icon,
                 Tl::bronze);

    const int left = int(box.right()) + Tl::Gap::card;
    // What is left of the row after the icon, the chevron, the gap before the chevron and the
    // right margin. The title and the grey lines are both cut to it.
    const int textWidth = width() - left - kChevron - Tl::Gap::line - Tl::Gap::item;
    const QFont titleFont = Tl::Text::bodyStrong.font();
    const QFont noteFont = Tl::Text::note.font();
    const QFontMetrics tm(titleFont), nm(noteFont);
    const QStringList lines = twoLines(_subtitle, noteFont, textWidth);
    // The height of the title and of the grey lines that are really there. The block starts half
    // of it above the middle, so a title without a subtitle sits level with the icon.
    const int block = tm.height() + (lines.isEmpty() ? 0 : Tl::Gap::subtitle + int(lines.size()) * nm.height());
    int y = int(mid - block / 2.0);
    p.setFont(titleFont);
    p.setPen(Tl::text);
    p.drawText(QRect(left, y, textWidth, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tm.elidedText(text(), Qt::ElideRight, textWidth));
    y += tm.height() + Tl::Gap::subtitle;
    p.setFont(noteFont);
    p.setPen(Tl::muted);
    for (const QString &line : lines) {
        p.drawText(QRect(left, y, textWidth, nm.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += nm.height();
    }
    paintKitIcon(p, QRectF(width() - kChevron - Tl::Gap::item, mid - kChevron / 2.0, kChevron, kChevron),
                 QStringLiteral("chevron_right"), Tl::muted);
}

// ---- SettingsGrid

SettingsGrid::SettingsGrid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The number of rows depends on the width, so the layout above has to ask heightForWidth() and
    // cannot rely on one fixed height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Each limit belongs to the wider layout: 559 gives one column, 560 and 899 give two, 900 gives
// three.
int SettingsGrid::columnsFor(int width)
{
    return width >= kThreeColumns ? 3 : width >= kTwoColumns ? 2 : 1;
}

void SettingsGrid::setTiles(const QList<QWidget *> &tiles)
{
    QList<QPointer<QWidget>> next;
    for (QWidget *t : tiles)
        next << t;
    // Compares pointers and their order, so a change of settings that leaves the same cards in
    // place costs no new layout.
    if (next == _tiles)
        return;
    // A card that is left out is hidden but not deleted, so a later call can bring the same one
    // back.
    for (const QPointer<QWidget> &t : _tiles)
        if (t && !tiles.contains(t.data()))
            t->hide();
    // Replaced before updateGeometry() and place(), as the height and the cells are both worked
    // out from _tiles.
    _tiles = next;
    for (QWidget *t : tiles) {
        // A move to a new parent leaves a widget hidden, so show() has to follow it.
        t->setParent(this);
        t->show();
    }
    // Another number of tiles may need another height, so the layout above is told. place() is
    // still called directly, because no resize event comes when the grid's own size stays the
    // same.
    updateGeometry();
    place();
}

namespace {

// The first live tile speaks for all, so the tiles are expected to share one height. The overhang
// is taken off here because place() adds it back around each cell.
int tileHeight(const QList<QPointer<QWidget>> &tiles)
{
    for (const QPointer<QWidget> &t : tiles)
        if (t)
            return t->sizeHint().height() - paintOverhang(t).top() - paintOverhang(t).bottom();
    return 0;
}

} // namespace

int SettingsGrid::heightForWidth(int width) const
{
    const int n = int(_tiles.size());
    if (n == 0)
        return 0;
    const int cols = columnsFor(width);
    // Rounds up: 7 tiles in 3 columns make (7 + 2) / 3 = 3 rows, with two gaps between them.
    const int rows = (n + cols - 1) / cols;
    return rows * tileHeight(_tiles) + (rows - 1) * kGridGap;
}

QSize SettingsGrid::sizeHint() const { return {kThreeColumns, heightForWidth(kThreeColumns)}; }

void SettingsGrid::resizeEvent(QResizeEvent *) { place(); }

void SettingsGrid::place()
{
    const int cols = columns();
    // Gaps lie only between the columns. A width of 928 with three columns leaves 928 - 28 = 900,
    // so each cell is 300 wide. Any remainder of the division stays empty at the right edge.
    const int w = (width() - kGridGap * (cols - 1)) / cols;
    const int h = tileHeight(_tiles);
    int i = 0;
    for (const QPointer<QWidget> &t : _tiles) {
        // A destroyed tile takes no cell: i grows only for placed tiles, so the ones after it
        // close the gap.
        if (!t)
            continue;
        // Fills row by row, counting from zero: with three columns, tile 4 lands in column 4 % 3 =
        // 1 of row 4 / 3 = 1.
        const QRect cell((i % cols) * (w + kGridGap), (i / cols) * (h + kGridGap), w, h);
        // The cells line up by the tile without its overhang, so the widget itself is made larger
        // than its cell by that much.
        t->setGeometry(cell.marginsAdded(paintOverhang(t)));
        ++i;
    }
}

// ---- SettingsScreen

SettingsScreen::SettingsScreen(GoFn go, QWidget *parent) : KitPage(QStringLiteral("Настройки"), parent), _go(std::move(go))
{
    setObjectName(QStringLiteral("settingsScreen"));

    // Only a first read that failed shows: the retry card above the tiles.
    _state = new StateBanner(&settingsProvider(), QStringLiteral("settingsError"));
    addBlock(_state, {.reveal = false, .gapAfter = 0});

    auto *column = new QWidget;
    auto *layout = plainColumn(column);
    _grid = new SettingsGrid;
    // Every tile gets its row and card now, even one that is not shown yet, so sync() only has to
    // choose among them.
    for (const SettingsTile::Record &r : SettingsTile::all()) {
        auto *row = new SettingsTileRow(r);
        const QString key = r.key;
        connect(row, &QAbstractButton::clicked, this, [this, key] { open(key); });
        auto *card = new TlCard(row);
        card->setPadding(QMargins(Tl::Gap::tight, Tl::Gap::tight, Tl::Gap::tight, Tl::Gap::tight));
        card->setObjectName(QStringLiteral("setCard_") + key);
        // Stays hidden until setTiles() is given the card, puts it under the grid and shows it.
        card->hide();
        _rows.insert(key, row);
        _cards.insert(key, card);
    }
    layout->addWidget(_grid);

    _operator = new QWidget;
    auto *opColumn = new QVBoxLayout(_operator);
    // The space above is the block's own margin, so it vanishes with the block when syncPerson()
    // hides it. The delete block below does the same.
    opColumn->setContentsMargins(0, kOperatorGap, 0, 0);
    auto *clubs = new ListRow(QStringLiteral("platformClubs"), QStringLiteral("storefront"), QStringLiteral("Клубы Tillora"));
    clubs->setRoundedHover(true);
    connect(clubs, &QAbstractButton::clicked, this, [this] { openPlatformClubs(this); });
    auto *clubsCard = new TlCard(clubs);
    clubsCard->setPadding(0);
    opColumn->addWidget(clubsCard);
    layout->addWidget(_operator);

    _delete = new QWidget;
    auto *delRow = new QHBoxLayout(_delete);
    delRow->setContentsMargins(0, kDeleteGap, 0, 0);
    BtnLook red;
    red.text = true;
    red.color = Tl::red;
    red.icon = QStringLiteral("delete_forever");
    auto *del = new Btn(QStringLiteral("Удалить клуб и все данные"), [this] {
        runPlacedAction(PlacedActionKey::DeleteClub, this);
    }, red);
    del->setObjectName(QStringLiteral("deleteClub"));
    delRow->addWidget(del);
    delRow->addStretch(1);
    layout->addWidget(_delete);
    addBlock(column, {.reveal = false, .gapAfter = 0});

    settingsProvider().watch(this, [this] { sync(); });
    sessionProvider().watch(this, [this] { syncPerson(); });
    // Fills the page from what the providers hold now, so that it is right before either of them
    // reports a change. Both calls need the widgets made above.
    sync();
    syncPerson();

    // Captures nothing: it only asks for a new read, and the page follows through the watch set
    // above.
    readAgainOnF5(this, [] { settingsProvider().refresh(); });
}

void SettingsScreen::sync()
{
    const std::optional<ClubSettings> settings = settingsProvider().value();
    // Hidden rows get their subtitle too, so a card that comes into view later already has the
    // right text.
    for (auto it = _rows.constBegin(); it != _rows.constEnd(); ++it)
        it.value()->setSubtitle(SettingsTile::sub(it.key(), settings));
    QList<QWidget *> tiles;
    for (const SettingsTile::Record &r : SettingsTile::shown(settings))
        tiles << _cards.value(r.key);
    _grid->setTiles(tiles);
}

void SettingsScreen::syncPerson()
{
    const std::optional<Me> me = sessionController().session().me;
    // With no person in the session the operator's row is hidden, as me is tested before
    // platform() is asked.
    _operator->setVisible(me && me->platform());
    _delete->setVisible(isOwner(me));
}

void SettingsScreen::open(const QString &key)
{
    // Read at the moment of the press, so the choice rests on the current settings and not on
    // those the tile was last drawn from.
    const std::optional<ClubSettings> settings = settingsProvider().value();
    switch (SettingsTile::tap(key, settings)) {
    case SettingsTile::Tap::Go:
        // The page may have been given an empty go; the press then does nothing.
        if (_go)
            _go(key);
        return;
    case SettingsTile::Tap::Nothing:
        return;
    case SettingsTile::Tap::Tariffs:
        runPlacedAction(PlacedActionKey::SettingsTariffs, this);
        return;
    case SettingsTile::Tap::Export:
        runReported(exportCopy(), QStringLiteral("settings export"));
        return;
    case SettingsTile::Tap::Import:
        openDataImport(this);
        return;
    case SettingsTile::Tap::Refused:
        toast(this, SettingsTile::refusedText(key));
        return;
    case SettingsTile::Tap::Sheet:
        // The settings are used here without a test, which relies on tap() not answering Sheet
        // while they are empty. The sheet edits its own copy, so a later read does not change what
        // is being typed.
        openSheet(this, new SettingsSectionSheet(key, *settings));
        return;
    }
}

QCoro::Task<> SettingsScreen::exportCopy()
{
    // One copy per press: a double press would read twice and ask twice where to save.
    const Press press(this, QStringLiteral("export"));
    if (!press)
        co_return;
    // The page can go away during the read, so self is tested after the await and again before
    // each toast.
    QPointer<SettingsScreen> self(this);
    try {
        const QByteArray bytes = co_await loadSettingsExport();
        if (!self)
            co_return;
        const std::optional<QString> path = Platform::files().save(
            QStringLiteral("Сохранить копию данных"), settingsExportName(clubClock(clockNow()).date()), bytes);
        // No path means no message; a failure that is thrown goes to the catch below, whether it
        // came from the read or from the save.
        if (path && self)
            toast(self, QStringLiteral("Копия сохранена. В файле данные сотрудников — храните его у себя"));
    } catch (...) {
        if (self)
            toast(self, errorText(std::current_exception()));
    }
}
