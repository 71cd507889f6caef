#pragma once
// The bar recount of the open shift: the cashier looks at the shelf and, per
// Langame product, presses "−" for every missing piece ("+" for one over);
// saving posts the differences, and the back end books the shortage on the
// shift's cashier. Placed on the shift section's "Пересчёт бара" tab and on
// the close's page of that name. The counted differences live with the view
// and go with it.

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/data/bar.h"

class AsyncView;
class BarCountLine;
class Btn;
class LazyGrid;
class QLabel;
class QLineEdit;
class QVBoxLayout;

class BarCountView : public QWidget {
    Q_OBJECT
public:
    // Product id → counted difference (never 0): below 0 pieces missing.
    using Diffs = QMap<qint64, int>;

    explicit BarCountView(QWidget *parent = nullptr);

    // The rows listed, in the payload's order: with an empty search the
    // shown ones and those already counted; otherwise every row whose name
    // holds the search (both lower-cased, the search not trimmed).
    static QList<BarCountRow> listed(const QList<BarCountRow> &rows, const Diffs &diffs, const QString &query);
    // Missing pieces and pieces over at bar prices, over every row.
    static std::optional<qint64> shortage(const QList<BarCountRow> &rows, const Diffs &diffs);
    static std::optional<qint64> surplus(const QList<BarCountRow> &rows, const Diffs &diffs);
    // One press of "−" (-1) or "+" (+1); false, changing nothing, when the
    // shelf would hold fewer than no pieces.
    static bool step(Diffs &diffs, const BarCountRow &row, int delta);

    const Diffs &diffs() const { return _diffs; }
    bool busy() const { return _busy; }
    AsyncView *body() const { return _body; }

private:
    QWidget *build(const BarCountState &state);
    QWidget *openView();
    void press(qint64 id, int delta);
    void syncHead();
    void relist();
    QCoro::Task<> save();
    void setBusy(bool busy);

    AsyncView *_body;
    BarCountState _state;
    Diffs _diffs;
    // The count's key: kept across a failed save, renewed after one went through.
    QString _clientId;
    QString _query;
    bool _busy = false;
    // The open view's parts (gone when the body rebuilds).
    QPointer<QLabel> _shortage;
    QPointer<QLabel> _surplus;
    QPointer<QLabel> _last;
    QPointer<Btn> _save;
    QPointer<Btn> _reset;
    QPointer<QLineEdit> _search;
    // The listed lines, made as the page scrolls to them.
    QPointer<LazyGrid> _rows;
    QPointer<QLabel> _empty;
    QPointer<QLabel> _footer;
    QList<BarCountRow> _listed;
    // The made lines, in the listed order (the first ones of _listed).
    QList<BarCountLine *> _lines;
};
