#pragma once
// A payment's row in a dashboard card (a supplier invoice, a monthly payment,
// a shift's wages): title over a grey subtitle at the left, the amount and
// the actions at the right.

#include <QColor>
#include <QList>
#include <QWidget>

#include <optional>

class QLabel;

// A row under a thin rule: title over subtitle at the left, the amount and
// the actions at the right (wrapping under the left part when short).
class PayRow : public QWidget {
    Q_OBJECT
public:
    PayRow(const QString &title, const QString &subtitle, std::optional<qint64> amount,
           std::optional<QColor> color, const QList<QWidget *> &actions, QWidget *parent = nullptr);
    QString subtitle() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QLabel *_subtitle;
};

