#pragma once
// One row of a list card: icon, title, optional grey subtitle, and a chevron
// or, when checkable, a switch. The "Ещё" page and the account panel use it.

#include <QAbstractButton>

class ListRow : public QAbstractButton {
    Q_OBJECT
public:
    ListRow(const QString &key, const QString &icon, const QString &title, const QString &subtitle = {},
            QWidget *parent = nullptr);
    // A thin line above the row, between it and the one before.
    void setDivider(bool on);
    // The hover highlight with the card's rounded corners, for rows that stand apart.
    void setRoundedHover(bool on);
    QString subtitle() const { return _subtitle; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString _icon;
    QString _subtitle;
    bool _divider = false;
    bool _roundedHover = false;
};
