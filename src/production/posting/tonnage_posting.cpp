#include "production/posting/tonnage_posting.h"

#include <map>
#include <tuple>

#include "factories/parasite/parasite_formulas.h"
#include "factories/record/factory_record.h"
#include "formula/formulation/versions.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/date_helpers.h"
#include "foundation/startup/journal.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "production/components/component_rebuild.h"
#include "production/retrieval/production_base.h"

namespace production {

using factories::usine;
using foundation::Ecrit_journal;
using foundation::Texte_lie;

namespace {

const QString inconnue = QStringLiteral("Inconnue");

QString Jour(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
double Valeur(const QString& texte) { return platform::Val(texte); }
bool Site_140() { return Valeur(usine.CODE_USINE_ORBEN) == 140; }

QString Genre_code() {
    return usine.SAISIE_CODE_USINE ? QStringLiteral("code usine ") : QStringLiteral("code gestion ");
}

// "   (version 3, fabriquée le 12/03/2026 pour 8 tonnes)"
QString Detail(const Ligne_tonnage& l) {
    return QStringLiteral("   (version ") + QString::number(l.version) + QStringLiteral(", fabriquée le ") +
           Jour(l.date) + QStringLiteral(" pour ") + platform::CStr(l.tonnes) + QStringLiteral(" tonnes)");
}

// The first line of a base's description, for the problem list.
QString Premiere_ligne(const QString& texte) { return texte.section(QLatin1Char('\n'), 0, 0).trimmed(); }

Ligne_erreur Ligne_de_tonnage(const Ligne_tonnage& t, Genre_erreur genre, const std::optional<Periode_version>& p) {
    Ligne_erreur l;
    l.genre = genre;
    l.code_usine = t.code_usine.trimmed();
    l.formule = t.formule.trimmed();
    l.version = QString::number(t.version);
    l.libelle = t.composant ? QStringLiteral("OK") : QString();
    l.date = Jour(t.date);
    l.quantite = Quantite_affichee(t.tonnes);
    l.tonnes = platform::CStr(t.tonnes);
    l.supplementation = t.supplementation;
    l.date_debut = p ? Jour(p->debut.date()) : inconnue;
    l.date_fin = p ? Jour(p->fin.date()) : inconnue;
    l.lot = t.lot;
    l.melange = QString::number(t.melange);
    return l;
}

// The factory's batch flagged as taken; a failure is told, since the batch would come back.
void Marque_lot(const QString& lot, int32_t melange, QStringList& messages) {
    if (!Source_base(usine.FORMAT_RECUP_USINE)) return;
    try {
        Marque_lot_integre(lot, melange);
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") + e.description);
        messages << QStringLiteral("Le lot ") + lot + QStringLiteral(" (mélange ") + QString::number(melange) +
                        QStringLiteral(") est intégré mais n'a pu être marqué dans la base usine !");
    }
}

// What the posting asks of the formulation system, once per run for each question.
class Periodes {
public:
    std::optional<Periode_version> De(const QString& formule, int32_t version, const QDate& date) {
        const int32_t numero = int32_t(Valeur(formule));
        const auto cle_interne = std::make_tuple(numero, version, date);
        auto i = internes.find(cle_interne);
        if (i == internes.end())
            i = internes.emplace(cle_interne, formula::Renvoie_version_interne(numero, version, date.startOfDay()))
                    .first;
        const auto cle = std::make_pair(numero, i->second);
        auto p = periodes.find(cle);
        if (p == periodes.end()) {
            Periode_version periode;
            const bool lue = formula::Renvoie_periode_production(numero, i->second, periode.debut, periode.fin);
            p = periodes.emplace(cle, lue ? std::optional(periode) : std::nullopt).first;
        }
        return p->second;
    }

private:
    std::map<std::tuple<int32_t, int32_t, QDate>, int32_t> internes;
    std::map<std::pair<int32_t, int32_t>, std::optional<Periode_version>> periodes;
};

bool Est_parasite(const QString& code, std::map<QString, bool>& connus) {
    auto it = connus.find(code);
    if (it != connus.end()) return it->second;
    bool parasite = false;
    try {
        parasite = factories::Verifie_formule_parasite(code);
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") + e.description);
    }
    return connus.emplace(code, parasite).first->second;
}

}  // namespace

Instruction_liee Bloc_tonnage(const Tonnage_a_integrer& t, const QString& date_saisie) {
    Instruction_liee i;
    QString arguments;
    if (usine.NOM_USINE == QLatin1String("PRAVIN")) {
        arguments = QStringLiteral("?,0,");
        i.valeurs << Texte_lie(t.code_usine);
    }
    arguments += QStringLiteral("?,?,?,");
    i.valeurs << Texte_lie(t.formule.trimmed()) << QString::number(t.version)
              << QString::number(usine.LONGUEUR_CODE_FORM);
    if (date_saisie.isEmpty()) {
        arguments += foundation::Formate_to_date(t.date);
    } else {
        arguments += QLatin1Char('?');
        i.valeurs << Texte_lie(date_saisie);
    }
    arguments += QStringLiteral(",?");
    i.valeurs << t.tonnes;
    const QString proprietaire = usine.UID_ORIGINE.trimmed();
    i.sql = QStringLiteral("Declare RC Number; begin RC :=") +
            (proprietaire.isEmpty() ? QString() : proprietaire + QLatin1Char('.')) +
            QStringLiteral("pck_st_pfo.f_ton_n(") + arguments + QStringLiteral(");end;");
    return i;
}

bool Integre_tonnage(const Tonnage_a_integrer& t, QString& erreur, const QString& date_saisie) {
    erreur.clear();
    // Without the formulation connection the query runner would take the program's own database.
    if (!foundation::OraDatabaseOrig) {
        erreur = QStringLiteral("La base ORBEN n'est pas ouverte.");
        return false;
    }
    const Instruction_liee i = Bloc_tonnage(t, date_saisie);
    try {
        foundation::Execute_requete(i.sql, i.valeurs, foundation::OraDatabaseOrig);
        return true;
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(QStringLiteral("Erreur requète !!!"));
        Ecrit_journal(QStringLiteral("Description erreur : ") + e.description);
        erreur = e.description;
        return false;
    }
}

std::optional<Genre_erreur> Classe_tonnage(const QDate& date, bool composant, int tolerance, const QString& region,
                                           const std::optional<Periode_version>& periode, const QDate& aujourdhui) {
    if (tolerance != 0 && !composant) {
        if (!periode) return Genre_erreur::Hors_periode;
        const QDate debut = periode->debut.date(), fin = periode->fin.date();
        if (date >= debut && date <= fin.addDays(tolerance)) return std::nullopt;
        if (date < debut) return Genre_erreur::Avant_envoi;
        if (date.addDays(-365) > fin) return Genre_erreur::Version_perimee;
        return Genre_erreur::Hors_periode;
    }
    if (region != QLatin1String("BM") && date < aujourdhui.addDays(-5)) return Genre_erreur::Ancienne;
    return std::nullopt;
}

Resultat_envoi Envoi_tonnages_ORBEN(const std::vector<Ligne_tonnage>& lignes, const Suivi& suivi) {
    Resultat_envoi r;
    Periodes periodes;
    std::map<QString, bool> parasites;
    const bool base_usine = Source_base(usine.FORMAT_RECUP_USINE);
    const QDate aujourdhui = platform::Aujourdhui();
    const QString n = QString::number(lignes.size());
    int i = 0;
    for (const Ligne_tonnage& l : lignes) {
        ++i;
        suivi.Avance(QStringLiteral(" Intégration ") + QString::number(i) + QStringLiteral(" / ") + n +
                     QStringLiteral(" en cours..."));
        if (Est_parasite(l.code_usine, parasites)) {
            if (base_usine) Marque_lot(l.lot, l.melange, r.messages);
            continue;
        }
        suivi.Etat(QStringLiteral("Envoi ") + QString::number(i) + QLatin1Char('/') + n);

        if (Valeur(l.formule) == 0) {
            r.messages << QStringLiteral("Impossible de trouver la formule ORBEN de ") + Genre_code() + l.code_usine
                       << Detail(l);
            Ligne_erreur e = Ligne_de_tonnage(l, Genre_erreur::Produit_inconnu, std::nullopt);
            e.site = l.site;
            r.erreurs.push_back(std::move(e));
            continue;
        }

        std::optional<Periode_version> periode;
        const int tolerance = usine.TOLERANCE_USINE;
        if (tolerance != 0 && !l.composant) periode = periodes.De(l.formule, l.version, l.date);
        if (const auto genre =
                Classe_tonnage(l.date, l.composant, tolerance, usine.CODE_REGION.trimmed(), periode, aujourdhui)) {
            if (*genre != Genre_erreur::Hors_periode)
                r.messages << QStringLiteral("PB date sur la formule ORBEN de ") + Genre_code() + l.code_usine
                           << Detail(l);
            r.erreurs.push_back(Ligne_de_tonnage(l, *genre, periode));
            continue;
        }

        QString erreur;
        if (!Integre_tonnage({l.code_usine, l.formule, l.version, l.date, l.tonnes}, erreur)) {
            // Left unflagged, its batch would come back; held here, it is posted again when ticked.
            r.messages << QStringLiteral("Maj impossible : ") + l.formule + QStringLiteral(" - ") +
                              QString::number(l.version) + QStringLiteral(" (") + platform::CStr(l.tonnes) +
                              QStringLiteral(" T fabriquée le ") + Jour(l.date) + QLatin1Char(')')
                       << QStringLiteral("   ") + Premiere_ligne(erreur);
            r.erreurs.push_back(Ligne_de_tonnage(l, Genre_erreur::Integration_refusee, periode));
            continue;
        }
        ++r.integrees;
        if (!base_usine) continue;
        Marque_lot(l.lot, l.melange, r.messages);
        if (Site_140()) continue;
        Composants_fabrication c;
        c.code_usine = l.code_usine;
        c.version = l.version;
        c.tonnes = Valeur(Quantite_affichee(l.tonnes));
        c.lot = l.lot;
        c.melange = l.melange;
        c.supplementation = l.supplementation;
        c.date = l.date;
        c.site = l.site;
        if (!Ecrit_composants_fabrication(c))
            r.messages << QStringLiteral("La formule ") + l.code_usine +
                              QStringLiteral(" n'a pas été trouvée ou des code MP usine sont non renseignés !");
    }
    suivi.Avance(QString());
    return r;
}

Issue_reprise Valide_lignes_cochees(std::vector<Ligne_erreur>& erreurs, const std::vector<Ligne_erreur>& controle,
                                    QStringList& messages, const Suivi& suivi) {
    const QDate aujourdhui = platform::Aujourdhui();
    const auto cochee = [](const Ligne_erreur& l) { return l.coche == QLatin1String("X"); };
    for (size_t i = 0; i < erreurs.size(); ++i) {
        const Ligne_erreur& l = erreurs[i];
        if (!cochee(l) || l.quantite.isEmpty()) continue;
        const auto date = foundation::Lit_date_texte(l.date);
        QString faute;
        if (Valeur(l.formule) == 0)
            faute = QStringLiteral(" doit avoir son code ORBEN renseigné !");
        else if (!date)
            faute = QStringLiteral(" doit avoir sa date renseignée !");
        else if (date->date() > aujourdhui)
            faute = QStringLiteral(" ne peut avoir une date dans le futur !");
        else if (Valeur(l.tonnes) == 0)
            faute = QStringLiteral(" doit avoir une quantité renseignée !");
        if (!faute.isEmpty()) {
            platform::MsgBox(QStringLiteral("La ligne ") + QString::number(i + 1) + faute);
            return Issue_reprise::Refusee;
        }
    }

    const bool base_usine = Source_base(usine.FORMAT_RECUP_USINE);
    const bool pravin = usine.NOM_USINE == QLatin1String("PRAVIN");
    std::vector<bool> en_echec(erreurs.size(), false);
    int traitees = 0;
    for (size_t i = 0; i < erreurs.size(); ++i) {
        const Ligne_erreur& l = erreurs[i];
        if (!cochee(l) || l.tonnes.isEmpty()) continue;
        suivi.Avance(QStringLiteral("Récupération ligne ") + QString::number(i + 1) + QStringLiteral(" en cours..."));
        const QDate jour = foundation::Lit_date_texte(l.date).value_or(QDateTime()).date();
        const double tonnes = Valeur(l.tonnes);
        const int32_t melange = int32_t(Valeur(l.melange));
        // As retrieved: the snapshot's row; a line added since stands for itself.
        const Ligne_erreur& avant = i < controle.size() ? controle[i] : l;

        Composants_fabrication c;
        c.code_usine = l.code_usine;
        c.version = int32_t(Valeur(l.version));
        c.tonnes = tonnes;
        c.lot = l.lot;
        c.melange = melange;
        c.supplementation = l.supplementation;
        c.code_precedent = avant.code_usine;
        c.version_precedente = int32_t(Valeur(avant.version));
        c.tonnes_precedentes = Valeur(avant.tonnes);
        c.supplementation_precedente = avant.supplementation;
        c.date = jour;
        c.site = l.site;
        int32_t version = c.version;
        QString systeme;
        if (version == 0 || !formula::Verifie_existence_formule(int32_t(Valeur(l.formule)), version, systeme)) {
            QDateTime d = jour.startOfDay();
            c.version = formula::Renvoie_version_affichee_en_production(l.formule, d);
        }
        if (!Ecrit_composants_fabrication(c)) {
            platform::MsgBox(QStringLiteral("La formule ") + l.code_usine + QStringLiteral(" (version ") +
                             QString::number(c.version) +
                             QStringLiteral(") n'a pas été trouvée ou a des code MP usine non renseignés !"));
            en_echec[i] = true;
        }
        ++traitees;
        if (en_echec[i] && !Site_140()) continue;

        const auto marque = [&] {
            if (!base_usine) return;
            if (!l.lot.isEmpty()) {
                Marque_lot(l.lot, melange, messages);
                return;
            }
            try {
                Marque_fabrication_integree(jour, avant.code_usine, tonnes);
            } catch (const platform::Erreur_base& e) {
                Ecrit_journal(QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") +
                              e.description);
            }
        };
        const auto integre = [&](int32_t v) {
            QString erreur;
            return Integre_tonnage({l.code_usine, l.formule, v, jour, tonnes}, erreur,
                                   pravin ? l.date.trimmed() : QString());
        };
        if (integre(c.version)) {
            marque();
            continue;
        }
        // Refused: the version in production on that day, if the formulation system takes it.
        const int32_t ancienne = int32_t(Valeur(l.version));
        QDateTime d = jour.startOfDay();
        c.version = formula::Renvoie_version_affichee_en_production(l.formule, d);
        const QString detail = QStringLiteral(" (") + platform::CStr(tonnes) + QStringLiteral(" T fabriquée le ") +
                               Jour(jour) + QLatin1Char(')');
        if (Ecrit_composants_fabrication(c)) {
            if (integre(c.version)) {
                messages << QStringLiteral("Modif version  : ") + l.formule + QStringLiteral(" - ") +
                                QString::number(c.version) + detail
                         << QStringLiteral("      ancienne : ") + QString::number(ancienne);
                marque();
            } else {
                messages << QStringLiteral("Maj impossible : ") + l.formule + QStringLiteral(" - ") +
                                QString::number(c.version) + detail;
            }
        } else {
            platform::MsgBox(QStringLiteral("La formule ") + l.code_usine +
                             QStringLiteral(" n'a pas été trouvée ou a des code MP usine non renseignés !"));
            en_echec[i] = true;
        }
    }
    suivi.Avance(QString());

    std::vector<Ligne_erreur> restantes;
    for (size_t i = 0; i < erreurs.size(); ++i)
        if (!cochee(erreurs[i]) || en_echec[i]) restantes.push_back(std::move(erreurs[i]));
    erreurs = std::move(restantes);
    if (traitees == 0) {
        platform::MsgBox(QStringLiteral("Commencez par cocher des lignes à valider !"));
        return Issue_reprise::Aucune_ligne;
    }
    platform::MsgBox(QStringLiteral("Données mise à jour !"));
    return Issue_reprise::Faite;
}

}  // namespace production
