#pragma once
// The top bar's drop-down menus: a panel laid over the window 10 px under
// its anchor, closed by a choice, by Esc or by a press anywhere outside it
// (that press goes no further, so the anchor's own press only closes it).

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

// One row: an icon and a label, optionally rich (the icon in a bronze box,
// taller), marked current, with a trailing view at the right end.
class TopbarMenuRow : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        std::optional<QColor> color;
        bool current = false;
        bool rich = false;
        QWidget *trailing = nullptr;
    };
    TopbarMenuRow(const QString &label, const QString &icon, const Look &look, QWidget *parent = nullptr);
    bool current() const { return _look.current; }
    bool rich() const { return _look.rich; }
    QString icon() const { return _icon; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    QString _icon;
    Look _look;
};

class TopbarMenu : public QWidget {
    Q_OBJECT
public:
    // Over anchor's window; the menu is deleted when it closes.
    explicit TopbarMenu(QWidget *anchor);
    ~TopbarMenu() override;

    // A group heading in capitals with a fading line.
    void addHeading(const QString &title);
    // Any view that is not chosen (the user menu's name and role).
    void addView(QWidget *view);
    void addDivider(int height = 12);
    // A row; choosing it closes the menu, then runs onTap.
    TopbarMenuRow *addRow(const QString &key, const QString &label, const QString &icon,
                          std::function<void()> onTap, const TopbarMenuRow::Look &look = {});

    // Shows it under the anchor, its right edge on the anchor's.
    void popup();
    QWidget *anchor() const { return _anchor; }
    // Closes it without a choice.
    void dismiss();

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QPointer<QWidget> _anchor;
    QVBoxLayout *_column;
    bool _closing = false;
};
