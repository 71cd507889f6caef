#pragma once
// The one look of the app: dark, bronze accents, Manrope. Widget code names
// colours and sizes from here and holds no hex values of its own.

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QRectF>
#include <QString>

class QPainter;

namespace Tl {

// Base colours.
inline const QColor bronze{0xC0, 0x7A, 0x45};      // primary: text buttons, progress, focus marks
inline const QColor deepBronze{0x8A, 0x5A, 0x3B};  // gradient start, focused field border, checked box
inline const QColor gradientEnd{0x6B, 0x41, 0x28}; // gradient end of filled buttons and pills
inline const QColor lightBronze{0xF7, 0xB2, 0x7A}; // floating labels, chip checkmarks
inline const QColor page{0x05, 0x05, 0x05};        // page background
inline const QColor surface{0x11, 0x13, 0x15};     // cards, dialogs, sheets, menus, snack bars
inline const QColor field{0x0C, 0x0D, 0x0F};       // text field fill, chips
inline const QColor outline{0x22, 0x26, 0x29};     // lines, borders, dividers
inline const QColor muted{0x9C, 0xA1, 0xA8};       // secondary text, labels, hints
inline const QColor soft{0xC9, 0xCC, 0xD1};        // softer body text
inline const QColor text{0xFF, 0xFF, 0xFF};        // body text
inline const QColor red{0xFF, 0x52, 0x52};         // errors, negative money
inline const QColor green{0x00, 0xE6, 0x76};       // success, positive money
inline const QColor amber{0xFF, 0xB0, 0x00};       // warnings
inline const QColor schemeBackground{0x12, 0x12, 0x12};

// Roles built from the base colours.
inline const QColor glow{0x8A, 0x5A, 0x3B, 0x59};  // glow around hovered filled buttons and pills
inline const QColor chipSelected{0x8A, 0x5A, 0x3B, 46}; // deep bronze at 18 %
inline const QColor pressHighlight{255, 255, 255, 15};  // white at 6 %
constexpr double disabledOpacity = 0.35;

// Sizes.
constexpr int radius = 10;          // fields, buttons, chips
constexpr int snackRadius = 12;
constexpr int pillRadius = 14;
constexpr int fieldPadding = 14;
constexpr int filledButtonHeight = 52;
constexpr int outlinedButtonHeight = 44;
constexpr int wideBreakpoint = 900; // wide layout, dialogs instead of bottom sheets
constexpr int pageMarginWide = 28;
constexpr int pageMarginNarrow = 16;

inline const QString fontFamily = QStringLiteral("Manrope");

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


// Shared UI kit: cards, marks, skeletons, sheets, tabs, animated figures.
inline const QColor cardBorder{255, 255, 255, 10};          // ordinary card edge, white at 4 %
inline const QColor cardHighlight{0x15, 0x12, 0x0F};        // highlighted card fill
inline const QColor cardHighlightBorder{0x8A, 0x5A, 0x3B, 179}; // highlighted card edge, deep bronze at 70 %
inline const QColor cardShadow{0x8A, 0x5A, 0x3B, 0x59};     // soft bronze shadow under cards
inline const QColor markLight{0xF7, 0xB2, 0x7A};            // logo mark gradient, top-left
inline const QColor markMid{0xD9, 0x85, 0x45};              // logo mark gradient, middle; aurora glow
inline const QColor markDark{0x9C, 0x54, 0x24};             // logo mark gradient end and its solid stroke
inline const QColor avatarEnd{0x3A, 0x25, 0x18};            // avatar gradient, bottom-right
inline const QColor avatarBorder{255, 255, 255, 20};        // avatar edge, white at 8 %
inline const QColor skeletonBand{0x1B, 0x1E, 0x22};         // light band sweeping over skeletons
inline const QColor dialogBarrier{0, 0, 0, 158};            // behind dialogs, black at 62 %
inline const QColor sheetBarrier{0, 0, 0, 138};             // behind bottom sheets, black at 54 %
inline const QColor dragHandle{0x9C, 0xA1, 0xA8, 102};      // bottom sheet handle, muted at 40 %
inline const QColor chipHover{0x18, 0x1B, 0x1E};            // hovered filter chip
inline const QColor chipSelectedSoft{0x8A, 0x5A, 0x3B, 31}; // selected filter chip fill, deep bronze at 12 %
inline const QColor liveRise{0x2E, 0xCC, 0x71};             // a figure that grew
inline const QColor liveFall{0xFF, 0x6B, 0x6B};             // a figure that fell
inline const QColor dangerButton{0xFF, 0x5A, 0x5F};         // red filled buttons of page blocks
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
inline const QColor buttonHot{0x18, 0x1B, 0x1E};            // hovered or pressed outlined button
inline const QColor dangerEdge{0xFF, 0x52, 0x52, 140};      // outlined danger button edge, red at 55 %
inline const QColor onDanger{0x1A, 0x06, 0x06};             // text on a hot outlined danger button
inline const QColor hairline{255, 255, 255, 13};            // top rule of info rows, white at 5 %
inline const QColor tileRest{255, 255, 255, 10};            // money tile edge at rest, white at 4 %
inline const QColor totalEdge{0xC0, 0x7A, 0x45, 140};       // total money tile edge, bronze at 55 %
inline const QColor totalTint{0x8A, 0x5A, 0x3B, 0x38};      // total money tile gradient start
inline const QColor tileGlow{0xC0, 0x7A, 0x45, 77};         // hot money tile shadow, bronze at 30 %
inline const QColor miniTile{255, 255, 255, 8};             // small number tiles, white at 3 %
constexpr int buttonHeight = 44;        // page buttons
constexpr int buttonPadding = 18;
constexpr int pageTopWide = 24;
constexpr int pageTopNarrow = 18;
constexpr int pageBottom = 28;
constexpr int tileRadius = 16;          // money tiles
constexpr int tileGap = 14;             // stat tiles and card grids


// Sign-in pages: club code and sign-in screen.
inline const QColor signinPage{0x06, 0x06, 0x06};            // sign-in page background
inline const QColor signinSide{0x0A, 0x0A, 0x0A};            // sign-in side panel
inline const QColor signinSideBorder{255, 255, 255, 15};     // side panel right edge, white at 6 %
inline const QColor signinItemTop{0x8E, 0x5C, 0x3C};         // current side item gradient start (end: gradientEnd)
inline const QColor signinHint{0x6B, 0x70, 0x75};            // sign-in field hints
inline const QColor signinHeroText{0xD7, 0xDA, 0xDE};        // hero club name line
inline const QColor signinFieldFill{255, 255, 255, 9};       // sign-in fields and staff tiles, white at 3.5 %
inline const QColor signinFieldBorder{255, 255, 255, 20};    // their border, white at 8 %
inline const QColor signinFieldFocus{0xC0, 0x7A, 0x45, 179}; // focused sign-in field, bronze at 70 %
inline const QColor signinCardTop{0x18, 0x18, 0x19, 0xDB};   // sign-in card gradient, top
inline const QColor signinCardBottom{0x10, 0x10, 0x11, 0xE6};// sign-in card gradient, bottom
inline const QColor signinCardBorder{255, 255, 255, 23};     // sign-in card edge, white at 9 %
inline const QColor signinCardShadow{0, 0, 0, 0x8C};         // deep shadow under the sign-in card
inline const QColor signinGlint{0xD9, 0x85, 0x45, 0xCC};     // bronze glint along the card's top edge
inline const QColor signinHelpFill{0xC0, 0x7A, 0x45, 18};    // help box, bronze at 7 %
inline const QColor signinHelpBorder{0xC0, 0x7A, 0x45, 64};  // help box edge, bronze at 25 %
inline const QColor stageBrown1{0x0B, 0x09, 0x08};           // sign-in stage gradient stops
inline const QColor stageBrown2{0x07, 0x06, 0x05};
inline const QColor stageBrown3{0x0A, 0x07, 0x06};
inline const QColor stageGlowRight{0xC0, 0x7A, 0x45, 0x1A};  // stage glow, right
inline const QColor stageGlowLeft{0xD9, 0x85, 0x45, 0x29};   // stage glow, bottom left
inline const QColor stageBand1{0xD9, 0x85, 0x45, 0x24};      // stage light bands
inline const QColor stageBand2{0xD9, 0x85, 0x45, 0x12};
inline const QColor stageBand3{0xD9, 0x85, 0x45, 0x1A};

} // namespace Tl
