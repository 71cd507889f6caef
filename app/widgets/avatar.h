#pragma once
// A person's initial in a bronze circle.

#include <QWidget>

class Avatar : public QWidget {
    Q_OBJECT
public:
    explicit Avatar(const QString &name, int size = 40, QWidget *parent = nullptr);
    void setName(const QString &name);
    // The first whole character of the name in upper case, "?" when empty.
    static QString initial(const QString &name);
    QString shown() const { return initial(_name); }
    QSize sizeHint() const override { return {_size, _size}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString _name;
    int _size;
};
