#pragma once
// "Конверты": their sum, the new-envelope link, a row per envelope.

#include <QWidget>

#include <functional>

#include "core/data/orvobank.h"
#include "widgets/kept_rows.h"

class EmptyNote;
class InfoCard;
class QLabel;
class QVBoxLayout;

class ObEnvelopesCard : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString &name, int direction)> open; // empty name: a new one
    };
    explicit ObEnvelopesCard(Actions actions, QWidget *parent = nullptr);
    void setData(const ObState &state);

private:
    Actions _actions;
    InfoCard *_card;
    QLabel *_sum;
    EmptyNote *_empty;
    KeptRows<ObEnvelope> _rows; // by the envelope's name, after the empty note
};
