/*
 * Holds tables of callables that are filled at run time, one per section, sheet, block or action,
 * and runs them on request. sectionScreen looks up a section's factory and falls back to a
 * SectionSoon placeholder, while the open and run functions do nothing when their slot is empty.
 * Registration therefore has to come before the first use that should find it. The tables take no
 * lock, so fill and read them on the GUI thread, where the widgets are made. The rest builds the
 * placeholder and the "Ещё" page, whose rows hand their section key to the go callback.
 */
#include "screens/frame/section_screen.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>

#include "core/theme.h"
#include "screens/frame/account_panel.h"
#include "screens/frame/nav_icons.h"
#include "widgets/clear_layout.h"
#include "widgets/icons.h"
#include "widgets/kit_page.h"
#include "widgets/nav_badge.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"

namespace {

// A function-local static is created on the first call, so registering works even from another
// file's static initialiser, whatever order those run in.
QHash<QString, SectionFactory> &registry()
{
    static QHash<QString, SectionFactory> table;
    return table;
}

} // namespace

// An empty factory takes the key out instead of storing it, so hasSectionScreen and
// sectionScreenKeys report just the keys that can be called. Registering a key again replaces its
// earlier factory.
void registerSectionScreen(const QString &key, SectionFactory factory)
{
    if (factory)
        registry().insert(key, std::move(factory));
    else
        registry().remove(key);
}

bool hasSectionScreen(const QString &key) { return registry().contains(key); }

namespace {
// The single-sheet slots follow this pattern: a static that starts empty and so tests false until
// it is registered. Registering an empty callable switches the sheet off again.
BillSheet &billToRed()
{
    static BillSheet open;
    return open;
}
} // namespace

void registerBillToRed(BillSheet open) { billToRed() = std::move(open); }

void openBillToRed(QWidget *context, const Tab &bill)
{
    if (billToRed())
        billToRed()(context, bill);
}

namespace {
NewBillSheet &newBill()
{
    static NewBillSheet open;
    return open;
}
} // namespace

void registerNewBill(NewBillSheet open) { newBill() = std::move(open); }

namespace {
FoundSheet &foundForm()
{
    static FoundSheet open;
    return open;
}
} // namespace

void registerFoundForm(FoundSheet open) { foundForm() = std::move(open); }

void openFoundForm(QWidget *context, std::optional<int> pc, const QString &guest, std::function<void()> done)
{
    // With no form registered, done is dropped without being called, so a caller must not count on
    // it to continue. The same goes for done in openNewBill and closed in openPcSheet.
    if (foundForm())
        foundForm()(context, pc, guest, std::move(done));
}

void openNewBill(QWidget *context, const NewTabPrefill &prefill, std::function<void()> done)
{
    if (newBill())
        newBill()(context, prefill, std::move(done));
}

namespace {
PcSheetOpen &pcSheet()
{
    static PcSheetOpen open;
    return open;
}
} // namespace

void registerPcSheet(PcSheetOpen open) { pcSheet() = std::move(open); }

void openPcSheet(QWidget *context, int pc, const HallState &hall, PcSheetOptions options, std::function<void()> closed)
{
    if (pcSheet())
        pcSheet()(context, pc, hall, std::move(options), std::move(closed));
}

namespace {
EmployeeSheetById &employeeSheetById()
{
    static EmployeeSheetById open;
    return open;
}
} // namespace

void registerEmployeeSheetById(EmployeeSheetById open) { employeeSheetById() = std::move(open); }

void openEmployeeById(QWidget *context, qint64 id)
{
    if (employeeSheetById())
        employeeSheetById()(context, id);
}

namespace {
// One slot per key: the keys are small enums counted from 0.
template <typename Key, typename Fn> using PlacedSlots = std::array<Fn, std::size_t(Key::Last) + 1>;

// The array has Last + 1 slots, so Last = 4 would give indexes 0 to 4. A new key has to stay at or
// below Last: beyond it at() throws std::out_of_range.
PlacedSlots<PlacedBlockKey, PlacedBlock> &placedBlocks()
{
    static PlacedSlots<PlacedBlockKey, PlacedBlock> blocks;
    return blocks;
}
PlacedSlots<PlacedLinkKey, PlacedLinkBlock> &placedLinkBlocks()
{
    static PlacedSlots<PlacedLinkKey, PlacedLinkBlock> blocks;
    return blocks;
}
PlacedSlots<PlacedActionKey, PlacedAction> &placedActions()
{
    static PlacedSlots<PlacedActionKey, PlacedAction> actions;
    return actions;
}
} // namespace

void registerPlacedBlock(PlacedBlockKey key, PlacedBlock make) { placedBlocks().at(std::size_t(key)) = std::move(make); }

QWidget *placedBlock(PlacedBlockKey key)
{
    // Calls a copy, so the callable stays alive even if building the block registers something
    // else in this slot. A null result tells the caller that nothing is placed here.
    const PlacedBlock make = placedBlocks().at(std::size_t(key));
    return make ? make() : nullptr;
}

void registerPlacedLinkBlock(PlacedLinkKey key, PlacedLinkBlock make)
{
    placedLinkBlocks().at(std::size_t(key)) = std::move(make);
}

QWidget *placedLinkBlock(PlacedLinkKey key, GoFn go)
{
    const PlacedLinkBlock make = placedLinkBlocks().at(std::size_t(key));
    return make ? make(std::move(go)) : nullptr;
}

void registerPlacedAction(PlacedActionKey key, PlacedAction run) { placedActions().at(std::size_t(key)) = std::move(run); }

void runPlacedAction(PlacedActionKey key, QWidget *context)
{
    if (const PlacedAction run = placedActions().at(std::size_t(key)))
        run(context);
}

bool hasPlaced(PlacedBlockKey key) { return bool(placedBlocks().at(std::size_t(key))); }
bool hasPlaced(PlacedLinkKey key) { return bool(placedLinkBlocks().at(std::size_t(key))); }
bool hasPlaced(PlacedActionKey key) { return bool(placedActions().at(std::size_t(key))); }

QStringList sectionScreenKeys() { return registry().keys(); }

// The factory runs straight from its table entry, so it must not register or remove sections while
// it builds the page.
QWidget *sectionScreen(const Section &section, const QString &name, GoFn go)
{
    const auto it = registry().constFind(section.key);
    if (it != registry().constEnd() && *it)
        if (QWidget *page = (*it)(section, name, std::move(go))) {
            // Sheets opened anywhere on the section stay until it goes.
            SheetHost::markPage(page);
            return page;
        }
    // Reached for an unknown key and also when the factory returned null. By then go may have been
    // moved away, which does no harm because the placeholder takes none.
    return new SectionSoon(section);
}

// ---- SectionSoon

// Its own heading on every layout: the top bar's title is the section's,
// the heading belongs to the placeholder page itself.
SectionSoon::SectionSoon(const Section &section, QWidget *parent) : QWidget(parent), _section(section)
{
    setObjectName(QStringLiteral("sectionSoon_") + section.key);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("soonList"));
    // The content follows the viewport's width, which lets the labels wrap and leaves nothing to
    // scroll sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(Tl::soonMargins);
    column->setSpacing(0);
    scroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turns it on

    auto *heading = new QLabel(section.title);
    heading->setWordWrap(true);
    setTextStyle(heading, Tl::Text::placeholderTitle);
    heading->setObjectName(QStringLiteral("soonTitle"));
    column->addWidget(heading);
    column->addSpacing(Tl::Gap::block);

    auto *card = new TlCard;
    card->setHighlight(true);
    card->setPadding(20);
    auto *row = new QHBoxLayout;
    row->setSpacing(Tl::Gap::block);
    row->addWidget(new IconTile(section.icon, Tl::iconTileSize, 14), 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(0);
    // The gap goes in together with the description, so without one the note starts at the top of
    // the column.
    if (!section.description.isEmpty()) {
        col->addWidget(textLabel(section.description, Tl::Text::lead, {.wrap = true}));
        col->addSpacing(Tl::Gap::note);
    }
    // Without a stage the sentence reads without it (no double blank).
    const QString stage = section.stage ? *section.stage + QLatin1Char(' ') : QString();
    // A stage of "3" reads "на этапе 3 Tillora 2.0."; with none it reads "на этапе Tillora 2.0."
    auto *note = textLabel(QStringLiteral("Раздел заработает на этапе ") + stage +
                               QStringLiteral("Tillora 2.0. Пока — в текущей Tillora."),
                           Tl::Text::mutedBody, {.wrap = true});
    note->setObjectName(QStringLiteral("soonNote"));
    col->addWidget(note);
    // A part the description names may already work as a section of its own.
    if (section.key == QLatin1String("hall") && registry().contains(QStringLiteral("lost"))) {
        // Checked once, while the page is built: registering "lost" later does not add this line
        // to an open placeholder.
        col->addSpacing(Tl::Gap::note);
        auto *built = textLabel(QStringLiteral("Потерянные вещи уже работают — раздел «Потерянные вещи»."),
                                Tl::Text::mutedBody, {.wrap = true});
        built->setObjectName(QStringLiteral("soonBuilt"));
        col->addWidget(built);
    }
    row->addLayout(col, 1);
    card->body()->addLayout(row);
    column->addWidget(card);
    // Takes up the spare height, so the heading and card stay at the top of a tall page.
    column->addStretch(1);
}

// ---- MoreRow

MoreRow::MoreRow(const Section &section, QWidget *parent)
    : ListRow(QStringLiteral("more_") + section.key, section.icon, section.title, {}, parent)
{
    setRoundedHover(true);
    // May be null, in which case no filter is installed and placeBadge returns at once. The badge
    // is in no layout of this row, so its position has to be set by hand.
    _badge = sectionBadge(section.key, this);
    if (_badge)
        _badge->installEventFilter(this);
}

// The badge is placed from the right edge, so each new width moves it.
void MoreRow::resizeEvent(QResizeEvent *e)
{
    ListRow::resizeEvent(e);
    placeBadge();
}

bool MoreRow::eventFilter(QObject *watched, QEvent *event)
{
    // The badge grows with its count (9 → 10 → 99+).
    if (watched == _badge && (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest))
        placeBadge();
    // The filter just watches: the event goes on to the base class, whose answer decides whether
    // the badge gets it.
    return ListRow::eventFilter(watched, event);
}

void MoreRow::placeBadge()
{
    if (!_badge)
        return;
    // Just left of the chevron, which takes the last 36 px.
    const QSize s = _badge->sizeHint();
    // In a row of 360 by 56 a badge of 24 by 20 lands at x = 360 - 40 - 24 = 296 and y = 18. It
    // ends at 320, 4 px short of the chevron's space.
    _badge->setGeometry(width() - 40 - s.width(), (height() - s.height()) / 2, s.width(), s.height());
}

// ---- MoreScreen

MoreScreen::MoreScreen(const Me &me, const QList<Section> &sections, GoFn go, QWidget *parent)
    : QWidget(parent), _go(std::move(go))
{
    setObjectName(QStringLiteral("moreScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *page = new KitPage(QStringLiteral("Ещё"), this);
    layout->addWidget(page);
    _card = new TlCard;
    _card->setPadding(0);
    _card->body()->setSpacing(0);
    page->addBlock(_card);
    // Needs _go and _card in place, as it fills the card and wires its rows. The account panel is
    // added afterwards and so comes below the sections.
    setSections(sections);
    page->addBlock(new AccountPanel(me));
}

void MoreScreen::setSections(const QList<Section> &sections)
{
    // Unchanged keys keep the rows, since only keys are compared. The second test matters on the
    // first call with no sections: both lists are empty and equal, yet the code must go on to hide
    // the card.
    if (keysOf(sections) == _keys && !_keys.isEmpty())
        return;
    _keys = keysOf(sections);
    clearLayout(_card->body());
    for (const Section &s : sections) {
        auto *row = new MoreRow(s, _card);
        // The lambda holds its own copies of the callback and key, because s belongs to the
        // caller's list. With the row as context, the connection ends when the row is deleted.
        QObject::connect(row, &QAbstractButton::clicked, row, [go = _go, key = s.key] { go(key); });
        _card->body()->addWidget(row);
    }
    // Without rows the card would remain as an empty box above the account panel.
    _card->setVisible(!sections.isEmpty());
}

namespace {
DataImportSheet &dataImport()
{
    static DataImportSheet open;
    return open;
}
} // namespace

void registerDataImport(DataImportSheet open) { dataImport() = std::move(open); }

// Returns nothing and takes no callback, so the caller can't tell whether a sheet was opened.
void openDataImport(QWidget *context)
{
    if (dataImport())
        dataImport()(context);
}
