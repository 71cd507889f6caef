#pragma once
// The decoration of the wide sign-in screen: the painted stage behind it,
// the hero with the product's promises, and the side panel of sign-in modes.

#include <QAbstractButton>
#include <QImage>
#include <QWidget>

#include <functional>

// Dark brown stage with two glows, three light bands and, when shown, the
// sign-in picture at the bottom left.
class LoginStage : public QWidget {
    Q_OBJECT
public:
    explicit LoginStage(QWidget *parent = nullptr);
    void setPictureShown(bool on);
    bool pictureShown() const { return _picture; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool _picture = false;
    QImage _cache;
};

// Mark and word mark, the club's name, a bronze bar and three features.
// Painted at its natural size, scaled down when the space is smaller.
class LoginHero : public QWidget {
    Q_OBJECT
public:
    explicit LoginHero(QWidget *parent = nullptr);
    void setLarge(bool large);
    void setClubName(const QString &name);
    QSize naturalSize() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool _large = false;
    QString _clubName;
};

// One mode entry of the side panel.
class SideItem : public QAbstractButton {
    Q_OBJECT
public:
    SideItem(const QString &icon, const QString &label, QWidget *parent = nullptr);
    void setCurrent(bool on);
    bool current() const { return _current; }
    QSize sizeHint() const override { return {200, 46}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    QString _icon;
    bool _current = false;
};

// The left panel of wide windows: mark, the four modes, the slogan.
class LoginSidePanel : public QWidget {
    Q_OBJECT
public:
    explicit LoginSidePanel(QWidget *parent = nullptr);
    // Marks the item of the current mode ("pwd", "pin", "qr", "help").
    void setMode(const QString &mode);
    SideItem *item(const QString &mode) const;

Q_SIGNALS:
    void chosen(const QString &mode);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<QPair<QString, SideItem *>> _items;
};
