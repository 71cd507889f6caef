#pragma once
// The warehouse's household tab: three summary tiles, one card per item with
// its issue, receipt and edit, and the moves with a type filter. Every sheet
// that succeeds reloads the goods and says "Сохранено".

#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/data/hoz.h"

class QVBoxLayout;

class HozView : public QWidget {
    Q_OBJECT
public:
    explicit HozView(QWidget *parent = nullptr);

    QString filter() const { return _filter; }
    // The three tiles: label, value, note, warning.
    struct Tile {
        QString label, value, note;
        bool warn = false;
        bool operator==(const Tile &) const = default;
    };
    static QList<Tile> tiles(const HozPayload &payload);
    // The moves shown for a filter ("all", "OUT", "IN", "FIX").
    static QList<HozMove> movesFor(const HozPayload &payload, const QString &filter);

    // Shows a sheet; after success reloads the goods and says "Сохранено".
    QCoro::Task<> open(QWidget *sheet);

private:
    void rebuild();
    void rebuildMoves();

    QString _filter = QStringLiteral("all");
    std::optional<HozPayload> _shown;
    // The shown view's column and its moves' place.
    QVBoxLayout *_column = nullptr;
    QVBoxLayout *_movesSlot = nullptr;
};
