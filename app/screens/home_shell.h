/*
 * Declares a plain widget whose whole content is set in its constructor.
 */
#pragma once

#include <QWidget>

class HomeShell : public QWidget {
    Q_OBJECT
public:
    explicit HomeShell(QWidget *parent = nullptr);
};
