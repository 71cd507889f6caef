/*
 * A plain widget that stands for the club section's page.
 */
#pragma once

#include <QWidget>

class ClubScreen : public QWidget {
    Q_OBJECT
public:
    explicit ClubScreen(QWidget *parent = nullptr);
};
