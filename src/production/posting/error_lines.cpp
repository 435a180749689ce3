#include "production/posting/error_lines.h"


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

namespace {

// The fields the grid's columns show, in their order; what is in no column (the kind, the
// messages, the file lines the line stands for, its doubt) is no cell's.
using Champ = QString Ligne_erreur::*;
constexpr Champ champs_colonnes[nb_colonnes_erreurs] = {
    &Ligne_erreur::code_usine, &Ligne_erreur::formule,  &Ligne_erreur::version, &Ligne_erreur::libelle,
    &Ligne_erreur::date,       &Ligne_erreur::quantite, &Ligne_erreur::tonnes,  &Ligne_erreur::supplementation,
    &Ligne_erreur::date_debut, &Ligne_erreur::date_fin, &Ligne_erreur::lot,     &Ligne_erreur::melange,
    &Ligne_erreur::site,       &Ligne_erreur::coche};

}  // namespace

QStringList Cellules(const Ligne_erreur& l) {
    QStringList cellules;
    for (Champ champ : champs_colonnes) cellules << l.*champ;
    return cellules;
}

Ligne_erreur Ligne_de_cellules(const QStringList& c, Genre_erreur genre) {
    Ligne_erreur l;
    l.genre = genre;
    Fixe_cellules(l, c);
    return l;
}

void Fixe_cellule(Ligne_erreur& l, int colonne, const QString& texte) {
    if (colonne < 0 || colonne >= nb_colonnes_erreurs) return;
    l.*champs_colonnes[colonne] = texte;
}

void Fixe_cellules(Ligne_erreur& l, const QStringList& cellules) {
    for (int c = 0; c < nb_colonnes_erreurs; ++c) l.*champs_colonnes[c] = cellules.value(c);
}

QString Texte_releve(const std::optional<Releve_lot>& r) {
    if (!r) return QString();
    // The code last: it is the one field that may hold the separator.
    return QString::number(r->version) + QLatin1Char('|') + r->date.toString(QStringLiteral("yyyyMMdd")) +
           QLatin1Char('|') + QString::number(r->tonnes, 'g', 17) + QLatin1Char('|') + r->code_usine;
}

std::optional<Releve_lot> Releve_de_texte(const QString& texte) {
    const QStringList parties = texte.split(QLatin1Char('|'));
    if (parties.size() < 4) return std::nullopt;
    Releve_lot r;
    bool version = false, tonnes = false;
    r.version = parties[0].toInt(&version);
    r.date = QDate::fromString(parties[1], QStringLiteral("yyyyMMdd"));
    r.tonnes = parties[2].toDouble(&tonnes);
    r.code_usine = parties.mid(3).join(QLatin1Char('|'));
    if (!version || !tonnes || !r.date.isValid()) return std::nullopt;
    return r;
}

void Coche_toutes(std::vector<Ligne_erreur>& lignes, bool coche) {
    for (Ligne_erreur& l : lignes) l.coche = coche ? QStringLiteral("X") : QString();
}

void Retire_messages(QStringList& liste, const QStringList& messages) {
    // A line's messages were added to the list at different times (its problem when read, then what
    // a refused validation said of it, at the list's end): each run of them is taken out where it
    // stands (from its first message on, the longest run the list holds), so that a problem's two
    // lines go together and a twin line's stay whole.
    qsizetype debut = 0;
    while (debut < messages.size()) {
        qsizetype longueur = 0, position = -1;
        for (qsizetype i = 0; i < liste.size(); ++i) {
            qsizetype n = 0;
            while (debut + n < messages.size() && i + n < liste.size() && liste[i + n] == messages[debut + n]) ++n;
            if (n > longueur) {
                longueur = n;
                position = i;
            }
            if (debut + longueur == messages.size()) break;
        }
        if (longueur == 0) {
            ++debut;  // no longer in the list
            continue;
        }
        liste.remove(position, longueur);
        debut += longueur;
    }
}

QString Message_date_erreur(int ligne, const QString& texte) {
    const QString debut = QStringLiteral("La ligne ") + QString::number(ligne);
    if (texte.trimmed().isEmpty()) return debut + QStringLiteral(" doit avoir sa date renseignée !");
    return debut + QStringLiteral(" a une date incorrecte : \"") + texte.trimmed().left(40) + QStringLiteral("\" !");
}

}  // namespace production
