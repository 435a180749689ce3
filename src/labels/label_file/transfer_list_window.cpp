/*
 * Takes a product's label out of the selection of the transfer window's list; the entry itself
 * stays in the list.
 */
#include "labels/label_file/transfer_list_window.h"

#include <QApplication>
#include <QListWidget>

#include "foundation/widgets/window_helpers.h"

namespace labels {

void Deselectionne_dans_liste_transfert(const QString& code_produit) {
    for (QWidget* fenetre : QApplication::topLevelWidgets()) {
        if (fenetre->objectName().compare(QLatin1String("FRM_transfert"), Qt::CaseInsensitive) != 0) continue;
        auto* liste = fenetre->findChild<QListWidget*>(foundation::Nom_element(QStringLiteral("LST_code"), 0));
        if (!liste) continue;
        // The blank closes the code: "AB12 " matches the entry "AB12 Feed" but not "AB123 Feed".
        const QString debut = code_produit + QLatin1Char(' ');
        for (int i = 0; i < liste->count(); ++i) {
            QListWidgetItem* entree = liste->item(i);
            if (entree->isSelected() && entree->text().startsWith(debut)) {
                entree->setSelected(false);
                return;
            }
        }
    }
}

}  // namespace labels
