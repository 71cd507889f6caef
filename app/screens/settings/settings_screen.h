#pragma once
// "Настройки": the club's control panel. Fourteen tiles, one per area of the
// settings or service function (a tile switches the section, opens another
// area's sheet or a settings sheet, or saves a copy of the club's data);
// below them the service operator's entry to the club requests and the
// director's deletion of the club. It only reads the settings; the sheets
// write them.

#include <QAbstractButton>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "core/data/club_settings.h"
#include "screens/section.h"
#include "widgets/kit_page.h"

class StateBanner;
class TlCard;

// One tile's tappable row: the icon on a bronze square, the title, the grey
// line (two lines at most) and a chevron.
class SettingsTileRow : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int rowHeight = 70;
    SettingsTileRow(const SettingsTile::Record &record, QWidget *parent = nullptr);
    void setSubtitle(const QString &subtitle);
    QString subtitle() const { return _subtitle; }
    QSize sizeHint() const override { return {240, rowHeight}; }
    QSize minimumSizeHint() const override { return {160, rowHeight}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    SettingsTile::Record _record;
    QString _subtitle;
};

// The tiles in rows of equal tiles 14 apart: 3 columns from 900, 2 from 560.
class SettingsGrid : public QWidget {
    Q_OBJECT
public:
    explicit SettingsGrid(QWidget *parent = nullptr);
    static int columnsFor(int width);
    int columns() const { return columnsFor(width()); }
    void setTiles(const QList<QWidget *> &tiles);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void place();
    QList<QPointer<QWidget>> _tiles;
};

class SettingsScreen : public KitPage {
    Q_OBJECT
public:
    explicit SettingsScreen(GoFn go, QWidget *parent = nullptr);

    // What a tap on the tile of key does.
    void open(const QString &key);
    QCoro::Task<> exportCopy();
    SettingsGrid *grid() const { return _grid; }

private:
    void sync();
    void syncPerson();

    GoFn _go;
    StateBanner *_state;
    SettingsGrid *_grid;
    QHash<QString, SettingsTileRow *> _rows;
    QHash<QString, QWidget *> _cards;
    QWidget *_operator;
    QWidget *_delete;
};

// Pushes the operator's page of club requests and clubs over the window.
void openPlatformClubs(QWidget *context);
