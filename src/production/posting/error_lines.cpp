#include "production/posting/error_lines.h"

#include <iterator>

namespace production {

QColor Couleur_erreur(Genre_erreur genre) {
    switch (genre) {
        case Genre_erreur::Produit_inconnu: return QColor(255, 0, 0);
        case Genre_erreur::Avant_envoi: return QColor(255, 128, 0);
        case Genre_erreur::Ancienne: return QColor(0, 255, 255);
        case Genre_erreur::Version_perimee:
        case Genre_erreur::Ajoutee: return QColor(0, 255, 0);
        case Genre_erreur::Quantite_negative: return QColor(255, 255, 0);
        case Genre_erreur::Hors_periode:
        case Genre_erreur::Integration_refusee:
        case Genre_erreur::Integration_interrompue:
        case Genre_erreur::Douteuse:
        case Genre_erreur::Attente_du_lot: break;
    }
    return QColor();
}

const QStringList& Entetes_erreurs() {
    static const QStringList entetes = {QStringLiteral("CodeU"),
                                        QStringLiteral("CodeF"),
                                        QStringLiteral("Ver"),
                                        QStringLiteral("Libellé"),
                                        QStringLiteral("Date"),
                                        QStringLiteral("Qté"),
                                        QString(),
                                        QStringLiteral("Supp"),
                                        QStringLiteral("DateDeb"),
                                        QStringLiteral("DateFin"),
                                        QString(),
                                        QString(),
                                        QString(),
                                        QStringLiteral("OK")};
    return entetes;
}

QStringList Cellules(const Ligne_erreur& l) {
    return {l.code_usine,      l.formule,    l.version,  l.libelle, l.date,    l.quantite, l.tonnes,
            l.supplementation, l.date_debut, l.date_fin, l.lot,     l.melange, l.site,     l.coche};
}

Ligne_erreur Ligne_de_cellules(const QStringList& c, Genre_erreur genre) {
    Ligne_erreur l;
    l.genre = genre;
    QString* champs[] = {&l.code_usine,      &l.formule,    &l.version,  &l.libelle, &l.date,    &l.quantite, &l.tonnes,
                         &l.supplementation, &l.date_debut, &l.date_fin, &l.lot,     &l.melange, &l.site,     &l.coche};
    for (qsizetype i = 0; i < qsizetype(std::size(champs)); ++i) *champs[i] = c.value(i);
    return l;
}

void Fixe_cellule(Ligne_erreur& l, int colonne, const QString& texte) {
    if (colonne < 0 || colonne >= nb_colonnes_erreurs) return;
    QStringList cellules = Cellules(l);
    cellules[colonne] = texte;
    Fixe_cellules(l, cellules);
}

void Fixe_cellules(Ligne_erreur& l, const QStringList& cellules) {
    Ligne_erreur nouvelle = Ligne_de_cellules(cellules, l.genre);
    // What is in no column stays the line's.
    nouvelle.messages = std::move(l.messages);
    l = std::move(nouvelle);
}

void Coche_toutes(std::vector<Ligne_erreur>& lignes, bool coche) {
    for (Ligne_erreur& l : lignes) l.coche = coche ? QStringLiteral("X") : QString();
}

void Retire_messages(QStringList& liste, const QStringList& messages) {
    if (messages.isEmpty()) return;
    for (qsizetype i = 0; i + messages.size() <= liste.size(); ++i)
        if (liste.mid(i, messages.size()) == messages) {
            liste.remove(i, messages.size());
            return;
        }
}

QString Message_date_erreur(int ligne, const QString& texte) {
    const QString debut = QStringLiteral("La ligne ") + QString::number(ligne);
    if (texte.trimmed().isEmpty()) return debut + QStringLiteral(" doit avoir sa date renseignée !");
    return debut + QStringLiteral(" a une date incorrecte : \"") + texte.trimmed().left(40) + QStringLiteral("\" !");
}

}  // namespace production
