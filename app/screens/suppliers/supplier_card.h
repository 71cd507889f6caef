#pragma once
// One supplier of the directory: the name with «Изменить», the contact and
// the transfer lines, and a chip per product it brings (its name from the
// bar's list, or «Товар #<id>» while the list is not there or lost it).

#include <QLabel>

#include <functional>

#include "core/data/suppliers.h"
#include "widgets/tl_card.h"

class SupplierCard : public TlCard {
    Q_OBJECT
public:
    SupplierCard(const Supplier &supplier, const QList<Product> &products, std::function<void()> onEdit,
                 QWidget *parent = nullptr);

    // The chips' texts, in stored order.
    QStringList chips() const { return _chips; }

private:
    QStringList _chips;
};

// A small rounded tag of a product name.
class SupplierChip : public QLabel {
    Q_OBJECT
public:
    explicit SupplierChip(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
