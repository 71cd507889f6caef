#pragma once
// The one look of the app: dark, bronze accents, Manrope. Widget code names
// colours, sizes and text styles from here and holds no colour values of its own.

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QMargins>
#include <QRectF>
#include <QString>

#include <optional>
class QPainter;

// What a caller says about a text: size, weight and colour. No colour means
// "the default" (white), as a style without colour does.
struct TextStyle {
    TextStyle() = default;
    TextStyle(qreal size, QFont::Weight weight = QFont::Normal, std::optional<QColor> color = std::nullopt,
              qreal letterSpacing = 0)
        : size(size), weight(weight), color(std::move(color)), letterSpacing(letterSpacing)
    {
    }

    qreal size = 14;
    QFont::Weight weight = QFont::Normal;
    std::optional<QColor> color;
    qreal letterSpacing = 0; // absolute, in pixels

    QFont font() const;
    QColor colorOr(const QColor &fallback) const { return color.value_or(fallback); }
    TextStyle withColor(const QColor &c) const { TextStyle s = *this; s.color = c; return s; }
    TextStyle withSize(qreal px) const { TextStyle s = *this; s.size = px; return s; }
    TextStyle withWeight(QFont::Weight w) const { TextStyle s = *this; s.weight = w; return s; }
    bool operator==(const TextStyle &) const = default;
};

namespace Tl {

// A colour at another opacity: variants below are their base at a named alpha.
inline QColor alpha(QColor c, int a) { c.setAlpha(a); return c; }
inline QColor alphaF(QColor c, qreal factor) { c.setAlphaF(qBound<qreal>(0, c.alphaF() * factor, 1)); return c; }
// The colour fully transparent: the far end of a fading gradient.
inline QColor clear(const QColor &c) { return alpha(c, 0); }

// ---------------------------------------------------------------------------
// Base colours. Every role further down is one of these, at most at another
// opacity; no other file writes a colour value.

inline const QColor white{0xFF, 0xFF, 0xFF};
inline const QColor black{0x00, 0x00, 0x00};
inline const QColor transparent{0x00, 0x00, 0x00, 0x00};
inline const QColor bronze{0xC0, 0x7A, 0x45};      // primary: text buttons, progress, focus marks
inline const QColor deepBronze{0x8A, 0x5A, 0x3B};  // gradient start, focused field border, checked box
inline const QColor gradientEnd{0x6B, 0x41, 0x28}; // gradient end of filled buttons and pills
inline const QColor lightBronze{0xF7, 0xB2, 0x7A}; // floating labels, chip checkmarks
inline const QColor ember{0xD9, 0x85, 0x45};       // the logo's middle tone: glows and light bands
inline const QColor burntBronze{0x9C, 0x54, 0x24}; // the logo's dark end
inline const QColor copper{0x8E, 0x5C, 0x3C};      // a lighter start of the bronze gradient
inline const QColor umber{0x3A, 0x25, 0x18};       // darkest bronze, avatar gradient end
inline const QColor page{0x05, 0x05, 0x05};        // page background
inline const QColor surface{0x11, 0x13, 0x15};     // cards, dialogs, sheets, menus, snack bars
inline const QColor field{0x0C, 0x0D, 0x0F};       // text field fill, chips
inline const QColor outline{0x22, 0x26, 0x29};     // lines, borders, dividers
inline const QColor graphite{0x18, 0x1B, 0x1E};    // surface lit by the pointer
inline const QColor slate{0x1B, 0x1E, 0x22};       // a light band over dark surfaces
inline const QColor coal{0x09, 0x09, 0x09};        // side panels of the frame
inline const QColor soot{0x06, 0x06, 0x06};        // sign-in page
inline const QColor ink{0x0A, 0x0A, 0x0A};         // sign-in side panel
inline const QColor warmBlack{0x15, 0x12, 0x0F};   // highlighted card fill
inline const QColor stageTop{0x0B, 0x09, 0x08};    // sign-in stage gradient, first stop
inline const QColor stageMiddle{0x07, 0x06, 0x05}; // sign-in stage gradient, middle stop
inline const QColor stageBottom{0x0A, 0x07, 0x06}; // sign-in stage gradient, last stop
inline const QColor glassTop{0x18, 0x18, 0x19};    // sign-in card tone, top
inline const QColor glassBottom{0x10, 0x10, 0x11}; // sign-in card tone, bottom
inline const QColor muted{0x9C, 0xA1, 0xA8};       // secondary text, labels, hints
inline const QColor dimmed{0x6B, 0x70, 0x75};      // hints fainter than muted
inline const QColor soft{0xC9, 0xCC, 0xD1};        // softer body text
inline const QColor pale{0xD7, 0xDA, 0xDE};        // light grey lines on the sign-in hero
inline const QColor red{0xFF, 0x52, 0x52};         // errors, negative money
inline const QColor coral{0xFF, 0x5A, 0x5F};       // red filled buttons of page blocks
inline const QColor salmon{0xFF, 0x6B, 0x6B};      // a figure that fell
inline const QColor blood{0x1A, 0x06, 0x06};       // text on a lit red button
inline const QColor green{0x00, 0xE6, 0x76};       // success, positive money
inline const QColor emerald{0x2E, 0xCC, 0x71};     // a figure that grew
inline const QColor amber{0xFF, 0xB0, 0x00};       // warnings
inline const QColor sky{0x6E, 0xA8, 0xFF};         // a booked PC's outline on the floor plan
inline const QColor mist{0xB8, 0xBD, 0xC3};        // room captions of the floor plan
inline const QColor schemeBackground{0x12, 0x12, 0x12};
inline const QColor nightBar{0x2A, 0x34, 0x40};     // a night shift's bar of the home chart, bottom
inline const QColor nightBarLight{0x51, 0x65, 0x7A}; // and its top

// ---------------------------------------------------------------------------
// Roles, built from the base colours.

inline const QColor text = white;                          // body text
inline const QColor glow = alpha(deepBronze, 0x59);       // glow around hovered filled buttons and pills
inline const QColor chipSelected = alpha(deepBronze, 46); // selected chip, deep bronze at 18 %
inline const QColor pressHighlight = alpha(white, 15);    // press and hover highlight, white at 6 %
inline const QColor outlineDisabled = alphaF(outline, 0.6); // frame of a disabled clear button
inline const QColor bronzeHover = bronze.lighter(120);    // a bronze text link under the pointer
constexpr double disabledOpacity = 0.35;

// Shared UI kit: cards, marks, skeletons, sheets, tabs, animated figures.
inline const QColor cardBorder = alpha(white, 10);                // ordinary card edge, white at 4 %
inline const QColor cardHighlight = warmBlack;                    // highlighted card fill
inline const QColor cardHighlightBorder = alpha(deepBronze, 179); // highlighted card edge, deep bronze at 70 %
inline const QColor cardHighlightEdge = alphaF(bronze, 0.45);     // hero card edge, bronze at 45 %
inline const QColor cardShadow = glow;                            // soft bronze shadow under cards
inline const QColor markLight = lightBronze;                      // logo mark gradient, top-left
inline const QColor markMid = ember;                              // logo mark gradient, middle; aurora glow
inline const QColor markDark = burntBronze;                       // logo mark gradient end and its solid stroke
inline const QColor avatarEnd = umber;                            // avatar gradient, bottom-right
inline const QColor avatarBorder = alpha(white, 20);              // avatar edge, white at 8 %
inline const QColor skeletonBand = slate;                         // light band sweeping over skeletons
inline const QColor dialogBarrier = alpha(black, 158);            // behind dialogs, black at 62 %
inline const QColor sheetBarrier = alpha(black, 138);             // behind bottom sheets, black at 54 %
inline const QColor dragHandle = alpha(muted, 102);               // bottom sheet handle, muted at 40 %
inline const QColor chipHover = graphite;                         // hovered filter chip
inline const QColor chipSelectedSoft = alpha(deepBronze, 31);     // selected filter chip fill, deep bronze at 12 %
inline const QColor liveRise = emerald;                           // a figure that grew
inline const QColor liveFall = salmon;                            // a figure that fell
inline const QColor revealGlint = alphaF(lightBronze, 0.95);      // light sweeping over a revealed card's edge
inline const QColor auroraCore = alphaF(ember, 0.15);             // aurora glow, centre
inline const QColor auroraHalo = alphaF(ember, 0.06);             // aurora glow, a third of the way out
constexpr double currencySignOpacity = 0.62; // the tenge sign beside its figure
constexpr double currencySignScale = 0.74;   // and its size against the figure's
constexpr int cardRadius = 18;
constexpr int cardPadding = 20;
constexpr int skeletonRadius = 16;
constexpr int dialogRadius = 20;
constexpr int dialogMaxWidth = 560;
constexpr int sheetRadius = 22;
constexpr int sheetMaxWidth = 640;
constexpr int formMaxWidth = 480;
constexpr int tabRadius = 9;
constexpr int tabStripRadius = 12;
constexpr int touchBreakpoint = 600; // under it: taller tabs and chips
constexpr int toastDurationMs = 2500;

// Page frame, page blocks and dashboard tiles.
inline const QColor buttonHot = graphite;                 // hovered or pressed outlined button
inline const QColor dangerButton = coral;                 // red filled buttons of page blocks
inline const QColor dangerEdge = alpha(red, 140);         // outlined danger button edge, red at 55 %
inline const QColor onDanger = blood;                     // text on a hot outlined danger button
inline const QColor hairline = alpha(white, 13);          // top rule of info rows, white at 5 %
inline const QColor tileRest = alpha(white, 10);          // money tile edge at rest, white at 4 %
inline const QColor totalEdge = alpha(bronze, 140);       // total money tile edge, bronze at 55 %
inline const QColor totalTint = alpha(deepBronze, 0x38);  // total money tile gradient start
inline const QColor tileGlow = alpha(bronze, 77);         // hot money tile shadow, bronze at 30 %
inline const QColor miniTile = alpha(white, 8);           // small number tiles, white at 3 %
inline const QColor iconTile = alphaF(bronze, 0.14);      // square behind a page's icon
inline const QColor noteFill = alphaF(bronze, 0.08);      // a bronze note box
inline const QColor noteEdge = alphaF(bronze, 0.25);      // its edge
inline const QColor warningEdge = alphaF(amber, 0.6);     // edge of a warning card at rest
inline const QColor warningEdgeHot = amber;               // and under the pointer
constexpr int buttonHeight = 44;        // page buttons
constexpr int buttonPadding = 18;
constexpr int pageTopWide = 24;
constexpr int pageTopNarrow = 18;
constexpr int pageBottom = 28;
constexpr int stateCardMaxWidth = 440;  // a centred card standing for a page (shift closed)
constexpr int stateCardPadding = 22;
constexpr int infoCardPadX = 22;        // dashboard cards with a title
constexpr int infoCardPadY = 20;
constexpr int revenuePadX = 24;         // revenue cards
constexpr int revenuePadY = 22;
constexpr int emptyPadY = 22;           // above and below an empty-state note
constexpr double accentEdgeOpacity = 0.35; // a card's edge in its accent colour
constexpr int noteRadius = 12;          // a bronze note box
constexpr int heroBreakpoint = 620;     // a cash hero narrower than this stacks its parts
constexpr int heroPadX = 26;            // its padding when wide (narrow: 16 all round)
constexpr int heroPadY = 22;
constexpr int heroPadNarrow = 16;
constexpr int heroLabelHeight = 18;     // the grey label over each figure
constexpr int heroCashGap = 36;         // between the shift total and cash now, wide
constexpr int tileRadius = 16;          // money tiles
constexpr int tileGap = 14;             // stat tiles and card grids

// Main frame: sidebar, phone tabs, navigation entries, bare top bar.
inline const QColor sidebar = coal;                            // sidebar background
inline const QColor phoneBar = field;                          // bottom navigation bar
inline const QColor phoneBarIndicator = alpha(bronze, 41);     // selected tab, bronze at 16 %
inline const QColor navHotBorder = alpha(ember, 0x47);         // hovered entry edge
inline const QColor navHotShadow = alpha(ember, 0x40);         // hovered entry shadow below
inline const QColor navHotFrom = alpha(bronze, 0x2E);          // hovered entry gradient, left
inline const QColor navHotTo = alpha(bronze, 0x0A);            // hovered entry gradient, right
inline const QColor navIconGlow = alpha(ember, 0xD9);          // glow of a hovered entry's icon
inline const QColor navBarGlow = alpha(ember, 0xE6);           // glow of the left bar
inline const QColor navShimmer = alpha(white, 0x38);           // light band over the selected entry
inline const QColor groupLine = alpha(bronze, 115);            // group heading line start, bronze at 45 %
inline const QColor topbar = page;                             // top bar background
inline const QColor dividerGlow = alpha(bronze, 90);           // line under the top bar
constexpr int sidebarWidth = 240;
constexpr int phoneBarHeight = 64;
constexpr int topbarHeight = 64;
constexpr int navItemRadius = 14;

// Home dashboard.
inline const QColor onlineGlow = alphaF(green, 0.6);        // glow of the "cash online" dot
inline const QColor homeTileFill = alpha(white, 8);         // its small tiles, white at 3 %
inline const QColor alertEdge = amber;                      // a news tile that asks for attention
inline const QColor chipToday = alphaF(bronze, 0.7);        // the "Сегодня" chip's edge
constexpr int homeBarMax = 110;     // the tallest bar of the revenue chart
constexpr int homeBarMin = 4;       // and the lowest
constexpr int homeChartHeight = 150;
constexpr int homeTileRadius = 14;
constexpr int homeBadge = 48;       // the "₸" square of the big tile

// Sign-in pages: club code and sign-in screen.
inline const QColor signinPage = soot;                         // sign-in page background
inline const QColor signinSide = ink;                          // sign-in side panel
inline const QColor signinSideBorder = alpha(white, 15);       // side panel right edge, white at 6 %
inline const QColor signinItemTop = copper;                    // current side item gradient start (end: gradientEnd)
inline const QColor signinHint = dimmed;                       // sign-in field hints
inline const QColor signinHeroText = pale;                     // hero club name line
inline const QColor signinFieldFill = alpha(white, 9);         // sign-in fields and staff tiles, white at 3.5 %
inline const QColor signinFieldBorder = alpha(white, 20);      // their border, white at 8 %
inline const QColor signinFieldFocus = alpha(bronze, 179);     // focused sign-in field, bronze at 70 %
inline const QColor signinCardTop = alpha(glassTop, 0xDB);     // sign-in card gradient, top
inline const QColor signinCardBottom = alpha(glassBottom, 0xE6); // sign-in card gradient, bottom
inline const QColor signinCardBorder = alpha(white, 23);       // sign-in card edge, white at 9 %
inline const QColor signinCardShadow = alpha(black, 0x8C);     // deep shadow under the sign-in card
inline const QColor signinGlint = alpha(ember, 0xCC);          // bronze glint along the card's top edge
inline const QColor signinHelpFill = alpha(bronze, 18);        // help box, bronze at 7 %
inline const QColor signinHelpBorder = alpha(bronze, 64);      // help box edge, bronze at 25 %
inline const QColor stageGlowRight = alpha(bronze, 0x1A);      // stage glow, right
inline const QColor stageGlowLeft = alpha(ember, 0x29);        // stage glow, bottom left
inline const QColor stageBandNear = alpha(ember, 0x24);        // stage light bands: the narrow rising one,
inline const QColor stageBandWide = alpha(ember, 0x12);        // the wide one beside it,
inline const QColor stageBandCross = alpha(ember, 0x1A);       // the one crossing them
inline const QColor heroFeatureDisc = alphaF(ember, 0.1);      // disc behind a hero feature's icon
inline const QColor pictureLine = alphaF(ember, 0.35);         // terminal picture: outlines
inline const QColor pictureGlass = alphaF(deepBronze, 0.35);   // its screen's gradient end
inline const QColor pictureReceipt = alphaF(ember, 0.5);       // receipt lines on its screen
inline const QColor pictureReader = alphaF(ember, 0.6);        // the card reader's slot
inline const QColor pictureDesk = alphaF(ember, 0.25);         // the desk line
inline const QColor pictureFade = alpha(black, 200);           // the picture's fade mask, middle stop

// ---------------------------------------------------------------------------
// Palettes of pictures that keep their own colours, and a few fixed tints.

inline const QColor menuFill{0x0F, 0x10, 0x12};        // the top bar's drop-down menu panel
inline const QColor messenger{0x25, 0xD3, 0x66};       // the messenger's own green on its links
inline const QColor qrInk = page;                      // dark modules of a QR code

// Tints behind a product's picture, one per category of goods.
namespace CategoryTint {
inline const QColor drinks{0x1E, 0x3A, 0x4C};
inline const QColor food{0x4A, 0x2E, 0x1E};
inline const QColor snacks{0x3D, 0x2A, 0x45};
inline const QColor other{0x2A, 0x2F, 0x33};
inline const QColor none = field; // no category
} // namespace CategoryTint

// Count pills of the navigation: the pill's base under its tinted colour, and
// the text on a red, an amber and any other pill.
namespace Badge {
inline const QColor base = schemeBackground;
inline const QColor inkRed{0xFF, 0x9A, 0x9D};
inline const QColor inkAmber{0xFF, 0xD2, 0x7A};
inline const QColor inkBronze = lightBronze;
inline const QColor wrench = soft; // the breakdowns beside the hall
} // namespace Badge

// The opening picture: the app's bronze family, lit.
namespace IntroPalette {
inline const QColor backdrop = page;
inline const QColor glowInner{0xE1, 0x3E, 0x1E};
inline const QColor glowMiddle{0x96, 0x28, 0x16};
inline const QColor smoke{0xB0, 0xAA, 0xA6};
inline const QColor ember{0xC8, 0x5C, 0x42};
inline const QColor core{0xE8, 0x46, 0x22};
inline const QColor markDots{0xF0, 0x96, 0x56};
inline const QColor flash = lightBronze;
inline const QColor mark[4] = {QColor(0xE2, 0x8C, 0x50), QColor(0x9E, 0x54, 0x24), QColor(0xD2, 0x7D, 0x41),
                               QColor(0xE8, 0x96, 0x5A)};
} // namespace IntroPalette

// The bill picture sent to a chat: a fixed image, not the app's look, so it
// keeps its palette when the theme changes.
namespace BillPalette {
inline const QColor background{0x0B, 0x0C, 0x0E};
inline const QColor grey{0x8A, 0x8F, 0x95};
inline const QColor rule{0x22, 0x26, 0x29};
inline const QColor orange{0xD9, 0x85, 0x45};
inline const QColor green{0x00, 0xE6, 0x76};
inline const QColor light{0xE6, 0xE8, 0xEA};
inline const QColor white{0xFF, 0xFF, 0xFF};
inline const QColor bandFrom{0xF7, 0xB2, 0x7A}; // the bronze band, left
inline const QColor bandTo{0x9C, 0x54, 0x24};   // and right (its middle is orange)
} // namespace BillPalette

// ---------------------------------------------------------------------------
// Sizes of the application theme.
constexpr int radius = 10;          // fields, buttons, chips
constexpr int snackRadius = 12;
constexpr int pillRadius = 14;
constexpr int fieldPadding = 14;
constexpr int filledButtonHeight = 52;
constexpr int outlinedButtonHeight = 44;
constexpr int signinFieldHeight = 48;
constexpr int signinButtonHeight = 48; // the sign-in card's buttons ("Войти", QR)
constexpr qreal pressScale = 0.97;     // a pressed button or tile
constexpr qreal buttonGlowBlur = 20;   // glow of a hovered or focused filled button
constexpr int wideBreakpoint = 900; // wide layout, dialogs instead of bottom sheets
constexpr int pageMarginWide = 28;
constexpr int pageMarginNarrow = 16;
inline const QMargins soonMargins{20, 22, 20, 20}; // a section's placeholder page

// Gaps between the parts of pages, cards and rows, smallest first. Pages
// and the kit take their spacing from here, not from numbers of their own.
namespace Gap {
constexpr int hair = 2;     // wrapped lines of a title and its trailing view
constexpr int subtitle = 3; // a title and the subtitle under it
constexpr int tight = 4;    // a line and the line it belongs to
constexpr int note = 6;     // a figure or title and its note
constexpr int icon = 7;     // a small icon and its label; above and below a key/value line
constexpr int item = 8;     // icons and labels, chips, small items of a line
constexpr int row = 9;      // above and below a card's row
constexpr int head = 10;    // a title and what stands beside it; a label and its figure
constexpr int line = 12;    // a row's label and value; parts of a card
constexpr int card = 14;    // cards of one group; a head and its rows
constexpr int block = 16;   // a page's blocks
constexpr int section = 18; // groups of a dashboard; under a page's header
constexpr int tabs = 20;    // under a page's tab strip; a card's parts
constexpr int wide = 24;    // large parts of a wide row
constexpr int roomy = 22;   // a head and its form on sign-in pages; a text box's own padding
constexpr int airy = 26;    // an indent under a check's text; a sign-in form's head
constexpr int far = 28;     // parts of the club code page
constexpr int apart = 30;   // the sidebar's logo and its entries; around a page's skeleton
constexpr int stage = 34;   // parts of the sign-in stage
constexpr int frame = 40;   // around the sign-in card's content
} // namespace Gap

// Sizes of parts that do not follow their text.
constexpr int ruleWidth = 1;         // a divider line
constexpr int accentBar = 2;         // the short bronze bar under a heading
constexpr int accentBarWidth = 26;
constexpr int progressHeight = 4;    // a progress strip
constexpr int dotSize = 6;           // a state dot
constexpr int markSize = 14;         // a small painted mark (an expand arrow)
constexpr int smallButton = 30;      // a round minus, plus or remove button in a list
constexpr int iconTileSize = 46;     // the square behind a section page's icon
constexpr int stageButtonHeight = 46; // buttons of the sign-in stage
constexpr int searchWidth = 240;     // a page head's search field
constexpr int rateFieldWidth = 150;  // the wage rate field of the shift close
constexpr int pickListHeight = 320;  // a sheet's scrolled list of goods
constexpr int barSideWidth = 360;    // the bar's order panel beside the showcase
constexpr int pinPadWidth = 300;     // the PIN keypad
constexpr int pinMarkStep = 34;      // room for one PIN mark
constexpr int pinErrorHeight = 44;   // the PIN form's error line, kept while empty
constexpr int summaryTileHeight = 92; // a summary tile of the household goods
constexpr int sidebarShiftGap = 11;  // the sidebar's shift dot and its lines
// The columns of a day row in the bookkeeping's list.
constexpr int accDayColumn = 70;       // the date, wide
constexpr int accDayColumnNarrow = 64; // the date, narrow
constexpr int accIncomeColumn = 100;   // the day's income
constexpr int accShareColumn = 90;     // what was put aside, what the owner took
constexpr int accStatusColumn = 100;   // the day's status pill

inline const QString fontFamily = QStringLiteral("Manrope");

// ---------------------------------------------------------------------------
// Text styles: pixel size and weight of every kind of text. A caller adds a
// colour with withColor() where it is not the default white.
namespace Text {
inline const TextStyle badge{10, QFont::Bold};            // counts on phone tabs
inline const TextStyle caption{11};                       // notes under rows, labels of small figures
inline const TextStyle mutedCaption{11, QFont::Normal, muted}; // the same, grey: a row's secondary line
inline const TextStyle captionStrong{11, QFont::DemiBold}; // phone tab labels, small chips
inline const TextStyle overline{11, QFont::ExtraBold, std::nullopt, 1.6}; // group headings, in capitals
inline const TextStyle note{12};                          // notes, card links
inline const TextStyle noteMedium{12, QFont::Medium};     // back link, shift label of the sidebar
inline const TextStyle noteStrong{12, QFont::DemiBold};   // small card heads
inline const TextStyle hint{12.5};                        // hints and secondary lines
inline const TextStyle mutedNote{12, QFont::Normal, muted}; // a grey note under or beside a form's part
inline const TextStyle slogan{12.5, QFont::DemiBold, std::nullopt, 1.2}; // the sign-in side panel's slogan
inline const TextStyle label{13};                         // row labels, subtitles
inline const TextStyle mutedLabel{13, QFont::Normal, muted}; // the same, grey: a subtitle, a value's label
inline const TextStyle labelMedium{13, QFont::Medium};    // navigation entries, chips
inline const TextStyle labelStrong{13, QFont::DemiBold};  // tabs, tile heads
inline const TextStyle error{13.5, QFont::Medium};        // error lines of the sign-in pages
inline const TextStyle buttonCompact{13.5, QFont::DemiBold}; // page and inline buttons
inline const TextStyle body{14};                          // body text
inline const TextStyle mutedBody{14, QFont::Normal, muted}; // body text that stands back
inline const TextStyle bodyStrong{14, QFont::DemiBold};   // values of rows
inline const TextStyle bodyBold{14, QFont::Bold};         // sums in lists
inline const TextStyle button{14, QFont::DemiBold};       // filled buttons
inline const TextStyle sideItem{14.5, QFont::Medium};     // sign-in side panel entries
inline const TextStyle input{15, QFont::Medium};          // sign-in fields
inline const TextStyle cardTitle{15};                     // info card titles
inline const TextStyle title{15, QFont::DemiBold};        // block titles, hero features
inline const TextStyle titleBold{15, QFont::Bold};        // prompts over a form, debts
inline const TextStyle heading{16, QFont::ExtraBold};     // headings of notices
inline const TextStyle lead{16, QFont::Bold};             // a person's name, a placeholder page's lead line
inline const TextStyle heroNameNarrow{16, QFont::DemiBold}; // the cash hero's name in a narrow card
inline const TextStyle brandSmall{19, QFont::DemiBold};   // the sidebar's word
inline const TextStyle topbarTitle{20, QFont::Medium};    // title of the bare top bar
inline const TextStyle figure{22, QFont::DemiBold};       // money tile figures
inline const TextStyle figureNarrow{19, QFont::DemiBold}; // the same in a narrow window
inline const TextStyle pageTitle{22, QFont::Medium};      // page heading
inline const TextStyle miniFigure{22, QFont::Medium};     // figures of small stat tiles
inline const TextStyle sheetTitle{22, QFont::ExtraBold};  // sheet heading
inline const TextStyle code{22, QFont::Bold};             // the club code field
inline const TextStyle statFigure{24, QFont::DemiBold};   // figures of stat cards
inline const TextStyle placeholderTitle{24, QFont::ExtraBold}; // heading of a section's placeholder page
inline const TextStyle stateTitle{24, QFont::ExtraBold};  // heading of a state card ("Смена закрыта")
inline const TextStyle heroTotal{24, QFont::Bold, std::nullopt, -0.4}; // second figure of the cash hero
inline const TextStyle heroName{24, QFont::DemiBold};     // the cash hero's name
inline const TextStyle busyCount{30, QFont::ExtraBold};   // PCs taken now, on the club card
inline const TextStyle heroFigure{38, QFont::Bold, std::nullopt, -0.4}; // cash in the drawer, the hero's figure
inline const TextStyle heroFigureNarrow{30, QFont::Bold, std::nullopt, -0.4}; // the same in a narrow hero
inline const TextStyle heroTotalNarrow{20, QFont::Bold, std::nullopt, -0.4}; // the hero's second figure, narrow
inline const TextStyle total{28};                         // total of a payments card
inline const TextStyle amount{28, QFont::ExtraBold};      // typed money, large
inline const TextStyle amountSmall{22, QFont::ExtraBold}; // typed money
inline const TextStyle amountSign{22, QFont::Bold};       // its currency sign, large
inline const TextStyle amountSignSmall{18, QFont::Bold};  // its currency sign
inline const TextStyle brand{32, QFont::ExtraBold};       // the word on the club code page
inline const TextStyle wordMark{26, QFont::Medium, std::nullopt, -0.3}; // "Tillora" beside the mark
inline const TextStyle heroCaption{15, QFont::DemiBold, std::nullopt, 1.8}; // the sign-in hero's caption line
inline const TextStyle greeting{26, QFont::ExtraBold};    // the home page's greeting
inline const TextStyle recapFigure{34, QFont::Bold, std::nullopt, -0.4}; // yesterday's income on the home
inline const TextStyle homeBigFigure{28, QFont::Bold};    // the home's cash-in-drawer tile
inline const TextStyle kpiFigure{18, QFont::Bold};        // small figures under the recap
inline const TextStyle chartLabel{10};                    // labels over and under the chart's bars
} // namespace Text

// A font of the app's family at a pixel size and weight.
QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);

// The bronze gradient, top-left to bottom-right across rect.
QLinearGradient bronzeGradient(const QRectF &rect);

// Paints the highlighted-item decoration: a rounded bronze gradient with an
// optional glow around it.
void paintPill(QPainter &painter, const QRectF &rect, qreal radius = pillRadius, bool glow = true);

// Style sheet of a solid coloured button (disabled at 35 %).
QString solid(const QColor &fill, const QColor &fg = text);

// #RRGGBB or rgba() text of a colour for style sheets.
QString css(const QColor &color);

} // namespace Tl
