#pragma once
// The logo mark: a bronze rounded square with the letter T.

#include <QWidget>

class TlMark : public QWidget {
    Q_OBJECT
public:
    explicit TlMark(int size = 64, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {_size, _size}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int _size;
};
