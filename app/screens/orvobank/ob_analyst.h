#pragma once
// "🧠 Аналитик": how much can be taken out of the club now without leaving a
// payment of the coming 35 days short or touching the envelopes; "Хочу
// взять" asks the back end 400 ms after the last keystroke, and its answer
// shows only while the field still holds the amount it was about. What
// weakens the estimate, and the plan of setting money aside per payment
// (the first 5, or all). The typed amount, the advice and the expansion
// survive the page's refresh.

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/data/orvobank.h"
#include "widgets/kept_rows.h"

class Btn;
class MoneyField;
class ObAdviceBox;
class ObFigure;
class QLabel;
class QVBoxLayout;

class ObAnalystCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAskDelayMs = 400;
    explicit ObAnalystCard(const ObState &state, QWidget *parent = nullptr);
    void setData(const ObState &state);

    MoneyField *askField() const { return _ask; }
    const QTimer &askTimer() const { return _timer; }
    QString advice() const { return _advice; }
    bool adviceBad() const { return _bad; }
    bool expanded() const { return _expanded; }
    void toggle();
    int planRows() const;

private:
    void onAsk(const QString &text);
    QCoro::Task<> askNow(qint64 amount);
    void showAdvice();
    void buildNotes();
    void rebuildNotes();

    ObSafe _safe;
    QList<ObPlanRow> _plan;
    bool _built = false;
    QTimer _timer;
    QString _advice;
    bool _bad = false;
    qint64 _adviceFor = 0; // the amount the shown advice answers
    bool _expanded = false;
    ObFigure *_figure;
    QLabel *_explain;
    MoneyField *_ask;
    ObAdviceBox *_adviceBox;
    QVBoxLayout *_notes;
    ObAdviceBox *_shortage;
    ObAdviceBox *_unknown;
    ObAdviceBox *_noShifts;
    QLabel *_planNone;
    QLabel *_planHead;
    QLabel *_planHint;
    QWidget *_planList;
    KeptRows<ObPlanRow> _planRows;
    QPointer<Btn> _more;
    QLabel *_planFoot;
};
