/*
 * Makes a grid of clickable staff tiles. staffGrid() creates one tile per employee, ties its click
 * to the caller's function and adds it to the grid, which owns it from then on. The grid uses no
 * Qt layout: it works out the tiles per line from its width, reports the matching height and moves
 * the tiles itself on each resize. Tiles should be added before it is shown, as add() doesn't
 * place them.
 */
#include "screens/signin/staff_grid.h"

#include <QPainter>

#include "screens/signin/login_card.h"
#include "widgets/avatar.h"

namespace {

// An employee in the staff list: avatar, name, role.
class StaffTile : public CardKey {
public:
    explicit StaffTile(const StaffMember &employee) : CardKey({kTileWidth, kTileHeight}), _employee(employee)
    {
        setObjectName(QStringLiteral("staff_%1").arg(employeeId(employee)));
        setAccessibleName(employeeName(employee));
        auto *avatar = new Avatar(employeeName(employee), 46, this);
        avatar->setObjectName(QStringLiteral("staffAvatar_%1").arg(employeeId(employee)));
        avatar->setPhoto(employee.photoId);
        // The avatar covers part of the tile and would take the mouse there; this lets clicks
        // through to the tile.
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        avatar->setGeometry((kTileWidth - 46) / 2, 16, 46, 46);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintFrame(p, Tl::signinFieldBorder, underMouse() ? Tl::pressHighlight : Tl::signinFieldFill, 10);
        const QRectF text(8, 70, width() - 16, 20);
        // fontMetrics() goes by the painter's current font, so each font must be set before its
        // text is shortened.
        p.setFont(TextStyle{13.5, QFont::DemiBold, {}}.font());
        p.setPen(Tl::text);
        p.drawText(text, Qt::AlignCenter, p.fontMetrics().elidedText(employeeName(_employee), Qt::ElideRight, int(text.width())));
        p.setFont(TextStyle{12, QFont::Normal, {}}.font());
        p.setPen(Tl::muted);
        const QString role = _employee.roleLabel;
        p.drawText(text.translated(0, 20), Qt::AlignCenter, p.fontMetrics().elidedText(role, Qt::ElideRight, int(text.width())));
    }
    // The fill depends on underMouse(), so the mouse coming or going must repaint the tile.
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    StaffMember _employee;
};

// Tiles in centred lines that wrap, 10 apart.
class StaffGrid : public QWidget {
public:
    StaffGrid()
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void add(QWidget *tile)
    {
        tile->setParent(this);
        _tiles << tile;
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override
    {
        // Rounds up: 7 tiles at 3 per line give (7 + 2) / 3 = 3 lines. An empty grid has 0 lines
        // and no height.
        const int lines = (_tiles.size() + perLine(w) - 1) / perLine(w);
        return lines == 0 ? 0 : lines * kTileHeight + (lines - 1) * kTileGap;
    }
    QSize sizeHint() const override { return {3 * kTileWidth + 2 * kTileGap, heightForWidth(3 * kTileWidth + 2 * kTileGap)}; }
    QSize minimumSizeHint() const override { return {kTileWidth, kTileHeight}; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const int n = perLine(width());
        for (int i = 0; i < _tiles.size(); ++i) {
            const int line = i / n;
            const int inLine = qMin(n, int(_tiles.size()) - line * n);
            const int lineWidth = inLine * kTileWidth + (inLine - 1) * kTileGap;
            const int x = (width() - lineWidth) / 2 + (i % n) * (kTileWidth + kTileGap);
            _tiles[i]->move(x, line * (kTileHeight + kTileGap));
        }
    }

private:
    // A line of n tiles has n - 1 gaps, so one gap is added to the width before dividing. The
    // result is at least 1 because the callers divide by it.
    static int perLine(int w) { return qMax(1, (w + kTileGap) / (kTileWidth + kTileGap)); }
    QList<QWidget *> _tiles;
};

} // namespace

QWidget *staffGrid(const QList<StaffMember> &staff, const std::function<void(const StaffMember &)> &chosen)
{
    auto *grid = new StaffGrid;
    for (const StaffMember &e : staff) {
        auto *tile = new StaffTile(e);
        // Both are captured by value, since the references given to staffGrid() may be gone when a
        // click comes. An empty chosen would throw when called.
        QObject::connect(tile, &QAbstractButton::clicked, tile, [chosen, e] { chosen(e); });
        grid->add(tile);
    }
    return grid;
}
