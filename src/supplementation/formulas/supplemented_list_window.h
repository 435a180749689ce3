#pragma once
// FRM_liste_formules_supplementees: the site's current supplemented formulas, newest first, or its
// archived ones ("ARCHIVE"), by default only those archived in the last month. Ctrl+C copies the
// whole list; a click on a header sorts on that column.
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

#include "foundation/widgets/grid_widget.h"

namespace supplementation {

class FRM_liste_formules_supplementees : public QDialog {
    Q_OBJECT
public:
    // `tag` "ARCHIVE" for the archived list, empty for the current one.
    explicit FRM_liste_formules_supplementees(const QString& tag, QWidget* parent = nullptr);

    QCheckBox* CHK_recent = nullptr;
    foundation::Grille* GRD_form = nullptr;
    QPushButton* BUT_quitter = nullptr;

    bool Archive() const { return tag == QLatin1String("ARCHIVE"); }
    void Remplit();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString tag;
};

void Ouvre_liste_formules_supplementees(QWidget* parent, bool archive);

}  // namespace supplementation
