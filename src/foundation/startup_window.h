#pragma once
// FRM_demarrage: the plain window shown while the program starts.
#include <QDialog>

namespace foundation {

class FRM_demarrage : public QWidget {
    Q_OBJECT
public:
    explicit FRM_demarrage(QWidget* parent = nullptr);
};

}  // namespace foundation
