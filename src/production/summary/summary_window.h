#pragma once
// FRM_synthese "Synthèse des récupérations": the lines of the factory's SYNTHESE.TXT with their
// totals per day and the general total (or that of the days selected); Delete removes the selected
// lines, "&Purger" rewrites the file without the lines older than a date at least a month back,
// "&Imprimer" prints the totals or the lines, "&Quitter" offers to save the lines removed. The
// rules are retrieval_summary.h.
#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace foundation {
class Zone_saisie;
}

namespace production {

class FRM_synthese : public QDialog {
    Q_OBJECT
public:
    // The summary at `chemin`, read at once.
    explicit FRM_synthese(const QString& chemin, QWidget* parent = nullptr);

    // The lines the list shows, in order.
    QStringList Lignes() const;
    // LST_total rebuilt from the list, and the general total.
    void Recalcule_totaux();
    // The general total, or that of the days selected in LST_total.
    void Total_selection();
    // Delete in LST_synthese.
    void Supprime_selection();
    void Purge();
    void Imprime();
    void Quitte();

    QListWidget* LST_synthese = nullptr;
    QLabel* ZLB_total = nullptr;
    QListWidget* LST_total = nullptr;
    QLabel* ZLB_tot = nullptr;
    QLineEdit* TXT_total = nullptr;
    QLabel* ZLB_burge = nullptr;
    foundation::Zone_saisie* TXT_date_purge = nullptr;
    QPushButton* BUT_purger = nullptr;
    QPushButton* BUT_imprimer = nullptr;
    QPushButton* BUT_quitter = nullptr;

protected:
    void reject() override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void Construit();
    void Charge(const QStringList& lignes);

    QString chemin;
    int lignes_chargees = 0;
    bool fermeture = false;
};

// "Synthèse": the window on CHEMIN_RECUP_USINE's SYNTHESE.TXT, or "Aucune synthèse disponible !".
void Montre_synthese(QWidget* parent);

}  // namespace production
