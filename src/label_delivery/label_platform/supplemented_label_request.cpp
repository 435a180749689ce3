#include "label_delivery/label_platform/supplemented_label_request.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <limits>

#include "factories/record/factory_record.h"
#include "formula/codes/administrative_codes.h"
#include "formula/formulation/formulation_query.h"
#include "formula/formulation/schema_lookups.h"
#include "formula/formulation/versions.h"
#include "formula/labels/stored_labels.h"
#include "formula/reader/formula_reader.h"
#include "formula/supplementation/bases.h"
#include "formula/supplementation/supplementation.h"
#include "formula/supplementation/supplementation_query.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/error_registries.h"
#include "foundation/databases/maker_tables.h"
#include "foundation/services/file_helpers.h"
#include "foundation/services/mail.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "label_delivery/label_platform/exchange.h"
#include "label_delivery/label_platform/platform_answer.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace label_delivery {
namespace {

// A record of the label on the formulation side: one that wrote no row (its row is no longer there)
// or did not run is journaled; the label's file is what the sending uses.
void Journalise_si_non_ecrit(const std::optional<long>& lignes, const QString& quoi) {
    if (lignes.value_or(0) < 1) foundation::Ecrit_journal(quoi + QStringLiteral(" non enregistré(e)"));
}


using factories::usine;
using foundation::Ecrit_journal;
using Etat = Reponse_plateforme::Etat;

const QString CRLF = QStringLiteral("\r\n");
constexpr int zone_impression = 14;

// The site whose labels are asked again at every send.
const QString site_toujours_recalcule = QStringLiteral("45");
// The site whose label files are named after the product sequence, without label version.
const QString site_sequence = QStringLiteral("142");

void Mouchard(const QStringList& champs) {
    if (!platform::Ajoute_lignes_windows(Chemin_mouchard(), {Ligne_mouchard(champs)}))
        Ecrit_journal(QStringLiteral("Impossible d'écrire dans ") + Chemin_mouchard());
}
void Mouchard(const QString& texte) { Mouchard(QStringList{texte}); }

QString Horodatage() { return platform::Maintenant().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); }

int32_t Numero(const QString& texte) {
    const double v = platform::Val(texte);
    return v >= 0 && v <= double(std::numeric_limits<int32_t>::max()) ? int32_t(v) : 0;
}

// The error registries' statements may fail: a failure is journaled and read as "no error".
bool Erreur_etiquette_enregistree(const QString& code) {
    try {
        return foundation::Existe_erreur_etiquette(code);
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") + e.description);
        return false;
    }
}
template <typename F>
void Sans_erreur(F&& f) {
    try {
        f();
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") + e.description);
    }
}

// The formulator of the factory and its confirmation lists, through the SMTP sender whatever the
// site's mail system.
void Courriel_formulateur(const QString& sujet, const QString& texte) {
    QStringList destinataires{usine.EMAIL_FORMULATEUR_USINE.trimmed().isEmpty()
                                  ? foundation::configuration_site.EMAIL_FORMULATEUR
                                  : usine.EMAIL_FORMULATEUR_USINE};
    for (const QString& liste : {usine.ADRESSE_CONF_USINE_1, usine.ADRESSE_CONF_USINE_2})
        if (!liste.trimmed().isEmpty()) destinataires << liste;
    foundation::Rapport_envoi rapport;
    rapport.sujet = sujet;
    rapport.destinataires = destinataires.join(QLatin1Char(','));
    rapport.formules = false;
    rapport.commentaire = texte;
    const auto r = foundation::Envoi_courriel_smtp(
        rapport, {usine.EMAIL_FORMULATEUR_USINE, usine.NOM_USINE, usine.CODE_USINE_ORBEN});
    if (!r) {
        Ecrit_journal(r.Message());
        platform::MsgBox_silencieux(QStringLiteral("Le courriel \"") + sujet +
                                        QStringLiteral("\" n'a pas été envoyé au formulateur :\n") + r.Message(),
                                    platform::Boutons::Ok, platform::Icone::Exclamation);
    }
}

QString Texte_refus(const QString& site, const QString& code, const char* suite) {
    return QStringLiteral("Usine ") + usine.NOM_USINE + CRLF + site +
           QStringLiteral(" : KELPO n'a pas pu calculer l'étiquette : ") + code + QString::fromUtf8(suite);
}

// A refusal of the platform: the label error is recorded and mailed once per label code.
void Enregistre_refus(const QString& site, const QString& code) {
    if (Erreur_etiquette_enregistree(code)) return;
    Sans_erreur([&] { foundation::Enregistre_erreur_etiquette(code); });
    Courriel_formulateur(
        QStringLiteral("Erreur de création d'étiquette"),
        Texte_refus(site, code, ", il faut régler ce problème, validez et renvoyer l'étiquette blanche !"));
}

// Site 266's requests name the article of the management base of the platform's test system.
void Ouvre_gescom_toskar() {
    auto& base = foundation::OraDatabaseGescom;
    if (base && base->Ouverte()) return;
    const QString mot_de_passe = foundation::configuration_site.PWD_GESCOM_TOSKAR;
    if (mot_de_passe.isEmpty()) {
        platform::MsgBox_silencieux(
            QStringLiteral("Le mot de passe de la base de gestion GCOM_TOSKAR n'est pas renseigné (clé "
                           "PWD_GESCOM_TOSKAR de PIRANDEL.INI) : les demandes d'étiquettes du site 266 partent sans "
                           "code article."),
            platform::Boutons::Ok, platform::Icone::Exclamation);
        return;
    }
    try {
        foundation::Ouverture_base_oracle(base, QStringLiteral("GCOM_TOSKAR"), QStringLiteral("GCOM"), mot_de_passe);
    } catch (const platform::Erreur_base& e) {
        // In debug mode the opener hands its failure on.
        Ecrit_journal(QStringLiteral("Erreur ") + QString::number(e.numero) + QStringLiteral(" : ") +
                      platform::Masque_mot_de_passe(e.description));
        platform::MsgBox_silencieux(QStringLiteral("Impossible d'ouvrir la base de gestion GCOM_TOSKAR : les demandes "
                                                   "d'étiquettes du site 266 partent sans code article."),
                                    platform::Boutons::Ok, platform::Icone::Exclamation);
    }
}

// The supplemented formula's row as stored, looked up by its code then by its base. The row's key
// as found, that what the program records later goes to that row.
struct Ligne_stockee {
    bool trouvee = false;
    QString version_orben, version_orben_etiq, code_etiquette, code_gestion, code_gestion_base;
    // The fingerprint of the composition its label was computed for (Empreinte_composition); empty
    // for a label computed before the program recorded it, or a table without the column.
    QString composition_etiq;
    QString condition;
    QVariantList cle;
};
Ligne_stockee Lit_ligne_stockee(const QString& site, const Demande_etiquette_supplementee& d) {
    Ligne_stockee l;
    const QString colonnes =
        QStringLiteral("Select Version_ORBEN,Version_ORBEN_etiq,Code_etiquette,Code_gescom,Code_gescom_base from ");
    const QString par_code =
        QStringLiteral(" where CODE_USINE = ? and Code_gescom = ? and NOM_FORMULE_SUPPLEMENTEE = ?");
    const QString par_base = QStringLiteral(
        " where CODE_USINE = ? and CODE_ORBEN_BASE = ? and CODE_SUPPLEMENTATION = ? and NOM_FORMULE_SUPPLEMENTEE = ?");
    platform::Resultat_ptr r;
    if (!d.code_etiquette.isEmpty()) {
        l.condition = par_code;
        l.cle = {formula::Site_lie(site), d.code_etiquette, d.nom_produit};
        r = formula::suppl::Lit(colonnes + factories::table_form_suppl + l.condition, l.cle);
    }
    if (!r || r->Fin()) {
        l.condition = par_base;
        l.cle = {formula::Site_lie(site), d.base, d.supplementation, d.nom_produit};
        r = formula::suppl::Lit(colonnes + factories::table_form_suppl + l.condition, l.cle);
    }
    if (!r || r->Fin()) return l;
    l.trouvee = true;
    l.version_orben = formula::Texte(r->Valeur(0));
    l.version_orben_etiq = formula::Texte(r->Valeur(1));
    l.code_etiquette = formula::Texte(r->Valeur(2)).trimmed();
    l.code_gestion = formula::Texte(r->Valeur(3));
    l.code_gestion_base = formula::Texte(r->Valeur(4));
    r->Ferme();
    // Read apart: a table that lacks the column still gives the rest.
    l.composition_etiq =
        formula::Texte(
            formula::suppl::Premiere_valeur(
                QStringLiteral("Select COMPOSITION_ETIQ from ") + factories::table_form_suppl + l.condition, l.cle))
            .trimmed();
    return l;
}

// The fingerprint of a supplementation's composition as a label states it: its components and their
// percentages, in whatever order the base gives them.
QString Empreinte_composition(const formula::Composition_supplementation& composition) {
    QStringList composants;
    for (int i = 0; i < composition.Nb(); ++i)
        composants << composition.codes.value(i).trimmed() + QLatin1Char('=') +
                          Nombre_simple(composition.pourcentages.value(i));
    composants.sort();
    return QString::fromLatin1(
        QCryptographicHash::hash(composants.join(QLatin1Char(';')).toUtf8(), QCryptographicHash::Sha1).toHex());
}

// Records on the supplemented formula the composition its label was computed for.
void Enregistre_composition(const QString& condition, const QVariantList& cle, const QString& empreinte,
                            const QString& nom_produit) {
    if (empreinte.isEmpty()) return;
    Journalise_si_non_ecrit(formula::suppl::Execute(QStringLiteral("Update ") + factories::table_form_suppl +
                                                        QStringLiteral(" set COMPOSITION_ETIQ = ?") + condition,
                                                    QVariantList{empreinte} + cle),
                            QStringLiteral("Composition de l'étiquette de la formule supplémentée ") + nom_produit);
}

// The raw materials of the request: the supplementation's components, then what the base gives up.
std::vector<Matiere_demande> Matieres(const formula::Composition_supplementation& composition, const QString& site,
                                      const Demande_etiquette_supplementee& d) {
    std::vector<Matiere_demande> matieres;
    for (int i = 0; i < composition.Nb(); ++i)
        matieres.push_back(
            {composition.codes.value(i), composition.noms.value(i), Nombre_simple(composition.pourcentages.value(i))});
    auto r = formula::Lit_formulation(QStringLiteral("Select * from ") + foundation::tables_maker::deduction +
                                          QStringLiteral(" where CODE_USINE = ? and CODE_ORBEN_BASE = ? and "
                                                         "CODE_SUPPLEMENTATION = ?"),
                                      {formula::Site_lie(site), d.base, d.supplementation});
    for (; r && !r->Fin(); r->Suivant())
        matieres.push_back(
            {formula::Texte(r->Valeur(QStringLiteral("Code_MP"))), formula::Texte(r->Valeur(QStringLiteral("Nom_MP"))),
             QLatin1Char('-') + Nombre_simple(formula::suppl::Nombre(r->Valeur(QStringLiteral("Pourcentage_MP"))))});
    return matieres;
}

// The name the platform prints: with the factory's supplementation correspondence, the
// supplementation's code of the management base and no accents.
QString Nom_demande(const Demande_etiquette_supplementee& d) {
    if (!usine.CORRESPONDANCE_SUPPL) return d.nom_produit;
    QString nom = d.nom_produit;
    const QString correspondance = formula::Renvoie_correspondance_supplementation(d.supplementation);
    if (!correspondance.isEmpty() && !d.supplementation.isEmpty()) nom.replace(d.supplementation, correspondance);
    return foundation::Supprime_accents(nom);
}

// Where an answer read goes: the answer folder's month folder (failures journaled only).
QString Dossier_rangement(const QString& dossier_reponses) {
    return dossier_reponses + Nom_dossier_mois(platform::Aujourdhui()) + QLatin1Char('/');
}
void Range_reponse(const QString& reponse, const QString& dossier_reponses) {
    const QString mois = Dossier_rangement(dossier_reponses);
    const QString nom = QFileInfo(reponse).fileName();
    // An answer that stays is read again at the next request, which writes the same label again.
    if (!foundation::Cree_repertoire(mois) || !foundation::Copie_fichier(reponse, mois + nom, true) ||
        !platform::Efface_fichier(reponse))
        Ecrit_journal(QStringLiteral("La réponse ") + reponse + QStringLiteral(" ne peut être rangée dans ") + mois);
}

void Message_reponse_illisible(const QString& reponse, const Reponse_plateforme& r, const QString& suite) {
    platform::MsgBox_silencieux(QStringLiteral("Erreur dans le fichier ") + reponse + QStringLiteral(" : ") + r.erreur +
                                    QStringLiteral(". ") + suite,
                                platform::Boutons::Ok, platform::Icone::Exclamation);
}

// What a request knows once the base is looked at.
struct Contexte {
    QString site;
    bool toskar = false;
    Dossiers_echange dossiers;
    int attente = 0;
    bool recalcule = false;
    int32_t version_interne = 0;
    int32_t version_affichee = 0;
    int32_t publication = 0;
    bool avec_version_etiquette = false;
    QString code_gestion_produit;
    QString code_gestion_base;
    QString composition;  // the fingerprint of the supplementation's composition (Empreinte_composition)
};

Nommage_etiquette Nommage(const Demande_etiquette_supplementee& d, const Contexte& c) {
    Nommage_etiquette n;
    n.type_nom = usine.TYPE_NOM_ETIQUETTE;
    // The supplemented-formula table's codes; for a request it does not know, the caller's.
    n.code_gestion_base = c.code_gestion_base.isEmpty() ? d.code_gestion_base : c.code_gestion_base;
    n.supplementation = d.supplementation;
    n.code_gestion_produit = c.code_gestion_produit.isEmpty() ? d.code_gestion : c.code_gestion_produit;
    n.version_sac = d.version_sac;
    n.designateur = d.designateur;
    n.base = d.base;
    n.version_etiquette = d.version_etiquette;
    n.site = c.site;
    n.fabrique_ailleurs = usine.CODE_USINE_FABRICATION != 0 && usine.CODE_USINE_FABRICATION != factories::CODE_USINE;
    return n;
}

// A computed label taken in: written as label file(s), recorded on the supplemented formula and in
// the formulation system, its answer filed.
bool Consomme_etiquette(Demande_etiquette_supplementee& d, Contexte& c, const QString& reponse) {
    const int32_t numero = d.numero_etiquette;
    Mouchard(QStringLiteral("     L'étiquette est : ") + QString::number(numero));
    if (c.site == site_sequence) {
        formula::Type_ligne_etiquette_simplifiee ligne;
        ligne.numero_etiquette = numero;
        c.code_gestion_produit = formula::Renvoie_sequence_produit(ligne);
    }
    const QStringList noms = Noms_etiquette_calculee(Nommage(d, c));
    // The answer stays where it is until its label is written: a later request takes it again.
    if (!Ecrit_etiquette_calculee(numero, noms, true, c.code_gestion_produit, d.nom_produit, QString::number(numero)))
        return false;
    if (!d.supplementation.isEmpty())
        Journalise_si_non_ecrit(
            formula::suppl::Execute(
                QStringLiteral("Update ") + factories::table_form_suppl +
                    QStringLiteral(
                        " set Version_ORBEN = ?,Code_etiquette = ?,Version_ORBEN_etiq = ? where CODE_USINE = "
                        "? and CODE_ORBEN_BASE = ? and CODE_SUPPLEMENTATION = ? and "
                        "NOM_FORMULE_SUPPLEMENTEE = ?"),
                {c.version_interne, QString::number(numero), c.publication, formula::Site_lie(c.site), d.base,
                 d.supplementation, d.nom_produit}),
            QStringLiteral("Etiquette ") + QString::number(numero) + QStringLiteral(" de la formule supplémentée ") +
                d.nom_produit);
    if (!d.supplementation.isEmpty())
        Enregistre_composition(QStringLiteral(" where CODE_USINE = ? and CODE_ORBEN_BASE = ? and CODE_SUPPLEMENTATION "
                                              "= ? and NOM_FORMULE_SUPPLEMENTEE = ?"),
                               {formula::Site_lie(c.site), d.base, d.supplementation, d.nom_produit}, c.composition,
                               d.nom_produit);
    const QString lignes = QStringLiteral("UPDATE ") + formula::Table_orben(QStringLiteral("ST_LBL_LN")) +
                           QStringLiteral(" set TXT = ? where ST_LBL_NR = ? and LBL_SEC_TYPE_NR = ?");
    if (!d.nom_produit.isEmpty())
        Journalise_si_non_ecrit(
            formula::Execute_formulation(lignes, {d.nom_produit, numero, formula::section_nom_produit}),
            QStringLiteral("Nom de produit de l'étiquette ") + QString::number(numero));
    const QString fichier = noms.isEmpty() ? QString() : noms.last();
    if (!fichier.isEmpty() && fichier != QLatin1String("+"))
        Journalise_si_non_ecrit(formula::Execute_formulation(lignes, {fichier, numero, formula::section_code_produit}),
                                QStringLiteral("Code produit de l'étiquette ") + QString::number(numero));
    if (QFileInfo(reponse).isFile()) Range_reponse(reponse, c.dossiers.reponses);
    if (foundation::OraDatabaseQirGescom && foundation::OraDatabaseQirGescom->Ouverte())
        Sans_erreur([&] {
            foundation::Purge_erreur_FENDRIKO(foundation::OraDatabaseQirGescom, QStringLiteral("MOSKEVAR"),
                                              QStringLiteral("ETIQ") + d.code_etiquette, 0, false);
        });
    return true;
}

// Why the answer `r` is not that of the request `d` (empty when it is): the label the platform
// stored must be one of the base formula it was asked for, under the request's exchange name.
QString Reponse_etrangere_supplementee(const Reponse_plateforme& r, const Demande_etiquette_supplementee& d,
                                       const Contexte& c) {
    return Reponse_etrangere(r, d.base, Nom_echange_supplementee(c.site, d.code_etiquette));
}

QString Reponse_d_une_autre_base(const Contexte& c, const QString& nom);

// The answer of the request (step after the wait): the label number it gives, the refusal, the
// answer of another request set aside, or the request left waiting.
enum class Issue { Sans_reponse, Numero, Refus, Illisible, Etrangere };
Issue Lit_reponse(Demande_etiquette_supplementee& d, const Contexte& c, const QString& reponse) {
    const Reponse_plateforme r = Lit_fichier_reponse(reponse);
    if (r.etat == Etat::Illisible) {
        Message_reponse_illisible(reponse, r, QStringLiteral("Rien n'est enregistré."));
        return Issue::Illisible;
    }
    // The answer of another request leaves this one waiting, as if none had come; so does one asked
    // for another version of the base or another composition of the supplementation (a request sent
    // while they stood otherwise, answered after they changed back), a refusal as well as a label:
    // the label stored for them as they stand, reused, is the one that leaves.
    QString raison = r.etat == Etat::Lue ? Reponse_etrangere_supplementee(r, d, c) : QString();
    if (raison.isEmpty() && r.etat == Etat::Lue) raison = Reponse_d_une_autre_base(c, QFileInfo(reponse).fileName());
    if (raison.isEmpty() && r.etat == Etat::Lue && r.Refusee()) {
        d.numero_etiquette = 0;
        Enregistre_refus(c.site, d.code_etiquette);
        return Issue::Refus;
    }
    if (!raison.isEmpty()) {
        Ecarte_reponse_etrangere(reponse, Dossier_rangement(c.dossiers.reponses), raison);
    } else if (r.etat == Etat::Lue) {
        d.numero_etiquette = r.numero_etiquette;
        if (c.code_gestion_produit.startsWith(QLatin1String("CM")) && !factories::table_form_min.isEmpty())
            Journalise_si_non_ecrit(
                formula::Execute_formulation(QStringLiteral("Update ") + factories::table_form_min +
                                                 QStringLiteral(" set CODE_ETIQUETTE = ? where CODE_GESCOM = ?"),
                                             {d.numero_etiquette, c.code_gestion_produit}),
                QStringLiteral("Etiquette de la formule minérale ") + c.code_gestion_produit);
        Supprime_attente(c.site, d.code_etiquette, d.version_etiquette);
        if (Erreur_etiquette_enregistree(d.code_etiquette))
            Sans_erreur([&] { foundation::Supprime_erreurs_commande_mineral(d.code_etiquette); });
        return Issue::Numero;
    }
    if (!d.verification && !Existe_attente(c.site, d.code_etiquette, 0)) {
        const QString code_base = !c.code_gestion_base.isEmpty()   ? c.code_gestion_base
                                  : !d.code_gestion_base.isEmpty() ? d.code_gestion_base
                                                                   : d.designateur;
        if (code_base.trimmed().isEmpty() || d.base.trimmed().isEmpty())
            platform::MsgBox_silencieux(QStringLiteral("ALERTE !!!\nLa demande d'étiquette ") + d.code_etiquette +
                                            QStringLiteral(" attend sans formule de base ou sans code de gestion "
                                                           "de base."),
                                        platform::Boutons::Ok, platform::Icone::Exclamation);
        Inscrit_attente({c.site, d.base, code_base, d.supplementation, d.nom_produit, d.code_etiquette, 0});
    }
    return raison.isEmpty() ? Issue::Sans_reponse : Issue::Etrangere;
}

// The archive copy of the last request sent under an exchange name (Envoie_demande), and beside it
// what that request was asked for: the base's internal and displayed versions, its label's release
// and the fingerprint of the supplementation's composition ("interne affichee indice empreinte"),
// which the request itself does not all carry.
QString Demande_archivee(const QString& nom) { return foundation::REP_TEMP + QStringLiteral("ARCHIVES/") + nom; }
QString Base_demandee(const QString& nom) { return Demande_archivee(nom) + QStringLiteral(".base"); }
QByteArray Texte_base(const Contexte& c) {
    return QByteArray::number(c.version_interne) + ' ' + QByteArray::number(c.version_affichee) + ' ' +
           QByteArray::number(c.publication) +
           (c.composition.isEmpty() ? QByteArray() : ' ' + c.composition.toLatin1());
}

// Why the answer of an earlier request, the last one sent under this exchange name, does not fit
// the base as it stands (empty when it does, or when nothing says what that request was for): it was
// asked for another version of the base, or another release of its label, than the one in
// production now, or for another composition of the supplementation. Without the note of the
// request, the versions its archive copy carries.
QString Reponse_d_une_autre_base(const Contexte& c, const QString& nom) {
    QString interne, affichee, indice, composition;
    if (const auto note = platform::Lit_fichier_octets(Base_demandee(nom))) {
        const QList<QByteArray> champs = note->trimmed().split(' ');
        if (champs.size() == 3 || champs.size() == 4) {
            interne = QString::fromLatin1(champs[0]);
            affichee = QString::fromLatin1(champs[1]);
            indice = QString::fromLatin1(champs[2]);
            composition = QString::fromLatin1(champs.value(3));
        }
    }
    if (!composition.isEmpty() && !c.composition.isEmpty() && composition != c.composition)
        return QStringLiteral(
            "elle répond à la demande faite pour une autre composition de la supplémentation que "
            "celle d'aujourd'hui");
    if (interne.isEmpty()) {
        QFile f(Demande_archivee(nom));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QXmlStreamReader x(&f);
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement) {
                if (x.name() == QLatin1String("InternalProductionVersion"))
                    interne = x.readElementText().trimmed();
                else if (x.name() == QLatin1String("ProductionVersion"))
                    affichee = x.readElementText().trimmed();
            }
        if (x.hasError() || interne.isEmpty()) return {};
    }
    if (interne == QString::number(c.version_interne) &&
        (affichee.isEmpty() || affichee == QString::number(c.version_affichee)) &&
        (indice.isEmpty() || indice == QString::number(c.publication)))
        return {};
    const auto base = [](const QString& affichee_, const QString& interne_, const QString& indice_) {
        return QStringLiteral("la version ") + affichee_.left(10) + QStringLiteral(" (interne ") + interne_.left(10) +
               QStringLiteral(") de la formule de base") +
               (indice_.isEmpty()
                    ? QString()
                    : QStringLiteral(", indice ") + indice_.left(10) + QStringLiteral(" de son étiquette"));
    };
    return QStringLiteral("elle répond à la demande faite pour ") + base(affichee, interne, indice) +
           QStringLiteral(", pas pour ") +
           base(QString::number(c.version_affichee), QString::number(c.version_interne),
                QString::number(c.publication)) +
           QStringLiteral(" en production");
}

// An answer of an earlier request still there when a new one is to be sent: with a wait of 0 the
// answers come after their request was handled, and the new request must not throw them away
// unread. True when it gave the label, so that nothing needs asking again.
bool Reponse_precedente(Demande_etiquette_supplementee& d, Contexte& c, const QString& reponse) {
    const Reponse_plateforme r = Lit_fichier_reponse(reponse);
    if (r.etat == Etat::Absente) return false;
    Ecrit_journal(QStringLiteral("Réponse d'une demande précédente trouvée : ") + reponse);
    if (r.etat == Etat::Illisible) {
        Message_reponse_illisible(reponse, r,
                                  QStringLiteral("Rien n'est enregistré ; elle est mise de côté et l'étiquette est "
                                                 "demandée à nouveau."));
        Range_reponse(reponse, c.dossiers.reponses);
        return false;
    }
    if (r.Refusee()) {
        d.numero_etiquette = 0;
        Enregistre_refus(c.site, d.code_etiquette);
        Mouchard(QStringLiteral("     L'étiquette est revenue mais KELPO n'a pas pu la calculer !"));
        Range_reponse(reponse, c.dossiers.reponses);
        return false;
    }
    QString raison = Reponse_etrangere_supplementee(r, d, c);
    // A label computed for the base as it was would leave as the label of the base in production,
    // and be kept as fitting it until the base changes again.
    if (raison.isEmpty()) raison = Reponse_d_une_autre_base(c, QFileInfo(reponse).fileName());
    if (!raison.isEmpty()) {
        // Set aside, the new request below is sent and waits for its own answer.
        Ecarte_reponse_etrangere(reponse, Dossier_rangement(c.dossiers.reponses), raison);
        return false;
    }
    d.numero_etiquette = r.numero_etiquette;
    Supprime_attente(c.site, d.code_etiquette, d.version_etiquette);
    return Consomme_etiquette(d, c, reponse);
}

// Builds and delivers the request. Nothing when the base version cannot be read; False when the
// request did not reach the platform's folder.
enum class Envoi { Non_lue, Envoyee, Non_livree, Reponse_precedente };
Envoi Envoie_demande(Demande_etiquette_supplementee& d, Contexte& c,
                     const formula::Composition_supplementation& composition) {
    const QString nom = Nom_echange_supplementee(c.site, d.code_etiquette);
    if (Reponse_precedente(d, c, c.dossiers.reponses + nom)) return Envoi::Reponse_precedente;

    formula::Type_formule formule;
    int32_t version = c.version_interne;
    if (formula::Lit_formule(Numero(d.base), version, formule, QString(), false, d.supplementation) !=
        formula::lecture_reussie) {
        Ecrit_journal(QStringLiteral("Version ") + QString::number(c.version_interne) +
                      QStringLiteral(" de la formule de base ") + d.base + QStringLiteral(" illisible"));
        return Envoi::Non_lue;
    }
    Demande_supplementee x;
    x.site = c.site;
    x.base = d.base;
    x.description = formula::Renvoie_description_formule(d.base);
    if (c.toskar) {
        x.code_externe = formula::Renvoie_code_externe_cor_obj(21, 4036, d.base);
        x.code_article = formula::Renvoie_reference_article(d.base.mid(3));
    }
    x.avec_version_etiquette = c.avec_version_etiquette;
    x.designateur = d.designateur;
    x.chemin_reponse = (c.toskar ? dossier_reponses_toskar : c.dossiers.reponses) + nom;
    x.matieres = Matieres(composition, c.site, d);
    x.version_affichee = c.version_affichee;
    x.version_interne = c.version_interne;
    x.nom_produit = c.toskar ? d.nom_produit : Nom_demande(d);
    x.code_etiquette = d.code_etiquette;
    if (!Ecrit_demande_travail(Document_demande_supplementee(x))) return Envoi::Non_livree;
    const QString archives = foundation::REP_TEMP + QStringLiteral("ARCHIVES/");
    if (!foundation::Cree_repertoire(archives) ||
        !foundation::Copie_fichier(Chemin_demande_travail(), Demande_archivee(nom), true))
        Ecrit_journal(QStringLiteral("Copie d'archive impossible : ") + Demande_archivee(nom));
    // A note that cannot be written must not leave an earlier request's in its place.
    if (!platform::Remplace_fichier_de_travail(Base_demandee(nom), Texte_base(c))) {
        Ecrit_journal(QStringLiteral("Note de la demande impossible : ") + Base_demandee(nom));
        static_cast<void>(platform::Efface_fichier(Base_demandee(nom)));
    }
    // An earlier answer under this request's name would be taken for its own.
    if (!platform::Efface_fichier(c.dossiers.reponses + nom)) {
        Ecrit_journal(QStringLiteral("Ancienne réponse non supprimée : ") + c.dossiers.reponses + nom +
                      QStringLiteral(" (") + platform::Erreur_ecriture() + QStringLiteral(") : demande non déposée"));
        static_cast<void>(platform::Efface_fichier(Chemin_demande_travail()));  // journaled below if it stays
        return Envoi::Non_livree;
    }

    const QString trace =
        Nom_echange_supplementee(c.site, d.code_etiquette + QLatin1Char('_') +
                                             platform::Maintenant().toString(QStringLiteral("yyyyMMddHHmmss")));
    const Depot depot = Depose_demande(c.dossiers.demandes, nom, trace);
    // The work copy goes once copied (deleted, not sent to the trash, which it would fill with one
    // file per request).
    if (!platform::Efface_fichier(Chemin_demande_travail()))
        Ecrit_journal(QStringLiteral("Copie de travail non supprimée : ") + Chemin_demande_travail());
    if (depot != Depot::Plateforme) return Envoi::Non_livree;
    Attend_reponse(c.dossiers.reponses + nom, c.attente);
    return Envoi::Envoyee;
}

// The bag label versions of a formula other than `exclue`: its French label versions whose current
// label's user text is "S", with that label's product name.
struct Version_etiquette_sac {
    QString version;
    QString nom_produit;
};
std::vector<Version_etiquette_sac> Versions_etiquette_sac(const QString& base, const QString& exclue) {
    std::vector<std::pair<QString, int32_t>> lues;  // label version, current label
    auto r = formula::Lit_formulation(
        QStringLiteral("select ST_LBL_NR_CURR,a.sp_nr,a.lbl_ve_nr,Descr from ") +
            formula::Table_orben(QStringLiteral("LBL")) + QStringLiteral(" a,") +
            formula::Table_orben(QStringLiteral("LBL_TAAL")) +
            QStringLiteral(" b where a.sp_nr = b.sp_nr and a.lbl_ve_nr = b.lbl_ve_nr and b.taal_code = 'FR' and "
                           "a.sp_nr = ?"),
        {base});
    for (; r && !r->Fin(); r->Suivant())
        lues.emplace_back(formula::Texte(r->Valeur(2)).trimmed(), Numero(formula::Texte(r->Valeur(0))));
    if (r) r->Ferme();
    std::vector<Version_etiquette_sac> versions;
    for (const auto& [version, etiquette] : lues)
        if (formula::Renvoie_texte_utilisateur_etiquette(etiquette) == QLatin1String("S") && version != exclue)
            versions.push_back({version, formula::Renvoie_nom_produit_etiquette(etiquette)});
    return versions;
}

}  // namespace

QString Chemin_mouchard() { return foundation::REP_TEMP + QStringLiteral("MOUCHARD_DEMANDE_ETIQUETTE.TXT"); }

QString Ligne_mouchard(const QStringList& champs) {
    QString ligne;
    for (qsizetype i = 0; i < champs.size(); ++i) {
        QString champ = champs.at(i);
        for (QChar& ch : champ)
            if (ch.unicode() < 0x20) ch = QLatin1Char(' ');
        ligne += champ;
        if (i + 1 < champs.size()) {
            const qsizetype zone = (ligne.size() / zone_impression + 1) * zone_impression;
            ligne = ligne.leftJustified(zone, QLatin1Char(' '));
        }
    }
    return ligne;
}

namespace {
// The names of another bag label version's files: each followed by "_" and the version, as a label
// version is named.
QStringList Avec_version_sac(QStringList noms, const Nommage_etiquette& n) {
    if (!n.version_sac.isEmpty())
        for (QString& nom : noms)
            if (!nom.isEmpty()) nom += QLatin1Char('_') + n.version_sac;
    return noms;
}
}  // namespace

QStringList Noms_etiquette_reutilisee(const Nommage_etiquette& n) {
    // A factory whose formulas are made elsewhere gets its label under the name it got it when
    // computed, whether reused or computed again: the file its label system knows it by.
    if (n.fabrique_ailleurs && !n.code_gestion_produit.isEmpty() && n.code_gestion_produit != QLatin1String("+"))
        return Noms_etiquette_calculee(n);
    const QString combine = n.code_gestion_base + QLatin1Char('+') + n.supplementation;
    const auto repli = [&n](const QString& nom, bool vide) {
        if (!vide) return nom;
        return n.designateur.isEmpty() ? n.base : n.designateur;
    };
    switch (n.type_nom) {
        case 2: return Avec_version_sac({combine, n.code_gestion_produit}, n);
        case 1:
            return Avec_version_sac({repli(n.code_gestion_produit, n.code_gestion_produit.isEmpty() ||
                                                                       n.code_gestion_produit == QLatin1String("+"))},
                                    n);
        default: return Avec_version_sac({repli(combine, combine == QLatin1String("+"))}, n);
    }
}

QStringList Noms_etiquette_calculee(const Nommage_etiquette& n) {
    const QString combine = n.code_gestion_base + QLatin1Char('+') + n.supplementation;
    QString produit = n.code_gestion_produit;
    if (n.fabrique_ailleurs)
        return Avec_version_sac(n.type_nom == 2 ? QStringList{combine, produit + n.supplementation}
                                                : QStringList{produit + n.supplementation},
                                n);
    if (n.type_nom == 2) return Avec_version_sac({combine, produit}, n);
    if (n.type_nom == 1 || n.supplementation.isEmpty()) {
        if (n.version_etiquette != 0 && n.site.trimmed() != site_sequence)
            produit += QLatin1Char('_') + QString::number(n.version_etiquette);
        return Avec_version_sac({produit}, n);
    }
    return Avec_version_sac({combine}, n);
}

bool Demande_calcul_etiquette_supplementee(Demande_etiquette_supplementee& d) {
    if (d.site.trimmed().isEmpty()) d.site = usine.CODE_USINE_ORBEN.trimmed();
    Contexte c;
    c.site = d.site.trimmed();
    c.toskar = c.site == site_toskar;
    Ecrit_journal(QStringLiteral("Demande_calcul_etiquette_supplementee(") + d.base + QLatin1Char(',') + d.designateur +
                  QLatin1Char(',') + d.supplementation + QLatin1Char(',') + d.code_etiquette + QLatin1Char(')'));
    if (usine.CHEMIN_TAVLIN.trimmed().isEmpty()) {
        Ecrit_journal(QStringLiteral("Pas de chemin TAVLIN pour l'usine ") + usine.NOM_USINE +
                      QStringLiteral(" : pas de demande d'étiquette."));
        return false;
    }
    c.dossiers = Dossiers_demande_supplementee(usine.CHEMIN_TAVLIN.trimmed(), c.site);
    if (c.toskar) Ouvre_gescom_toskar();
    if (!c.toskar && !QFileInfo(c.dossiers.reponses).isDir()) {
        Ecrit_journal(QStringLiteral("Dossier des réponses introuvable : ") + c.dossiers.reponses);
        return false;
    }
    c.attente = d.version_etiquette != 0 ? 3600 : foundation::configuration_site.ATTENTE_REPONSE_TAVLIN;
    c.recalcule = d.verification;
    if (d.verification)
        Mouchard({Horodatage(), QStringLiteral("Je vérifie que l'étiquette ") + c.site + QLatin1Char('_') +
                                    d.code_etiquette + QStringLiteral(" est revenue...")});
    else
        Mouchard({Horodatage(), d.base, d.designateur, d.supplementation, d.code_etiquette, QString()});

    // The base's label version and release, and its versions in production.
    QString systeme = c.site;
    int32_t version_base = formula::Renvoie_LBL_VE_NR_par_texte(d.base, d.designateur, systeme);
    if (version_base == 0 && !d.designateur.isEmpty()) version_base = Numero(d.designateur);
    c.avec_version_etiquette = version_base != 0;
    const QDateTime jour = d.date.isValid() ? d.date : platform::Maintenant();
    c.version_affichee = d.version_affichee;
    if (c.version_affichee != 0) {
        c.version_interne = formula::Renvoie_version_en_production(Numero(d.base), jour, c.version_affichee);
    } else {
        c.version_interne = formula::Renvoie_version_en_production(Numero(d.base), jour);
        QDateTime j = jour;
        c.version_affichee = formula::Renvoie_version_affichee_en_production(d.base, j);
    }
    if (c.version_interne < 0) {
        Ecrit_journal(QStringLiteral("Aucune version de la formule ") + d.base + QStringLiteral(" en production"));
        return false;
    }
    c.publication = formula::Renvoie_version_etiquette(d.base, d.designateur, c.version_affichee);

    // The supplementation's components, and what was computed for this supplemented formula.
    formula::Composition_supplementation composition;
    if (!d.supplementation.isEmpty()) {
        QString site_fabrication = formula::Site_fabrication();
        int nb = 0;
        bool medicamenteuse = false;
        if (!formula::Lit_composition_supplementation(d.supplementation, nb, composition, medicamenteuse,
                                                      usine.PF_DANS_SUPPL, site_fabrication)) {
            Ecrit_journal(QStringLiteral("Composition de la supplémentation ") + d.supplementation +
                          QStringLiteral(" illisible"));
            return false;
        }
        c.composition = Empreinte_composition(composition);
        if (usine.TYPE_ORIGINE == QLatin1String("ORBEN")) {
            // The row the label is recorded on once computed (Consomme_etiquette): the site's own
            // supplemented formula, also for a factory whose formulas are made elsewhere, whose
            // supplementation alone is the manufacturing site's.
            const Ligne_stockee l = Lit_ligne_stockee(c.site, d);
            if (l.trouvee) {
                c.code_gestion_produit = l.code_gestion;
                c.code_gestion_base = l.code_gestion_base;
                Ecrit_journal(QStringLiteral("Version formule precédente : ") + l.version_orben +
                              QStringLiteral(" <--> Version envoyée : ") + QString::number(c.version_affichee));
                Ecrit_journal(QStringLiteral("Indice étiquette precédent : ") + l.version_orben_etiq +
                              QStringLiteral(" <--> Indice envoyé : ") + QString::number(c.publication));
                Ecrit_journal(QStringLiteral("Composition précédente : ") + l.composition_etiq +
                              QStringLiteral(" <--> Composition envoyée : ") + c.composition);
                const bool numerique = platform::IsNumeric(l.code_etiquette);
                // A label states the composition of the supplementation: one computed for another is
                // not this formula's, as one computed for another base label.
                const bool autre_composition = !l.composition_etiq.isEmpty() && l.composition_etiq != c.composition;
                if (l.version_orben_etiq != QString::number(c.publication) || l.code_etiquette.isEmpty() ||
                    !numerique || Numero(l.code_etiquette) == 0 || c.site == site_toujours_recalcule ||
                    autre_composition) {
                    c.recalcule = true;
                } else {
                    d.numero_etiquette = Numero(l.code_etiquette);
                    // A label computed before the composition was recorded is taken, as it always was,
                    // for the composition of today: from now on a change of it asks again.
                    if (l.composition_etiq.isEmpty())
                        Enregistre_composition(l.condition, l.cle, c.composition, d.nom_produit);
                }
            } else {
                c.recalcule = true;
            }
        }
    }
    if (d.verification)
        c.code_gestion_produit =
            c.site == site_sequence ? formula::Renvoie_code_gestion_formule(d.code_etiquette) : d.code_etiquette;

    bool livree = true;
    if (c.recalcule && !d.verification) {
        switch (Envoie_demande(d, c, composition)) {
            case Envoi::Reponse_precedente: return true;
            case Envoi::Non_livree: livree = false; break;
            case Envoi::Non_lue:
            case Envoi::Envoyee: break;
        }
    }
    if (c.toskar) return livree;

    const QString reponse =
        c.dossiers.reponses + Nom_echange_supplementee(c.site, d.code_etiquette, d.version_etiquette);
    const Issue issue = Lit_reponse(d, c, reponse);
    if (issue == Issue::Illisible) return false;
    if (!c.recalcule && d.numero_etiquette != 0) {
        const bool ecrite =
            Ecrit_etiquette_calculee(d.numero_etiquette, Noms_etiquette_reutilisee(Nommage(d, c)), true,
                                     c.code_gestion_produit, d.nom_produit, QString::number(d.numero_etiquette));
        QString sans_plus = d.code_etiquette;
        sans_plus.remove(QLatin1Char('+'));
        // Gone either way, as wanted; a failure is journaled.
        static_cast<void>(
            formula::Execute_formulation(QStringLiteral("Delete from ") + foundation::tables_maker::etiq_suppl_attente +
                                             QStringLiteral(" where Code_usine = ? and (Code_etiquette = ? or "
                                                            "Code_etiquette = ?) and Version_etiquette = 0"),
                                         {formula::Site_lie(c.site), d.code_etiquette, sans_plus}));
        return ecrite;
    }
    if (issue == Issue::Etrangere) return false;
    if (issue == Issue::Numero) return Consomme_etiquette(d, c, reponse);
    if (issue == Issue::Refus) {
        Mouchard(QStringLiteral("     L'étiquette est revenue mais KELPO n'a pas pu la calculer !"));
        if (!Erreur_etiquette_enregistree(d.code_etiquette)) {
            QString texte = Texte_refus(c.site, d.code_etiquette,
                                        ", il faut régler ce problème, validez et renvoyez l'étiquette blanche !") +
                            CRLF + QStringLiteral("(sauf si l'article de base a été supprimé dans ORBEN)");
            Courriel_formulateur(QStringLiteral("Erreur de calcul d'étiquette"), texte);
        }
        return false;
    }
    Mouchard(QStringLiteral("     L'étiquette n'est pas revenue de la demande TAVLIN !"));
    d.en_attente = livree;
    return livree;
}

QString Code_etiquette_demande(const Formule_supplementee_envoyee& f) {
    const QString combine = f.code_gestion_base + QLatin1Char('+') + f.supplementation;
    // Site 40 names its supplemented labels by its own rule alone, whatever its management codes'
    // attribution: a code outside its five-digit range is not a label name there.
    if (usine.CODE_USINE_ORBEN.trimmed() == QLatin1String("40")) {
        const double code = platform::Val(f.code_gestion);
        return code >= 10000 && code < 99999 ? f.code_gestion : combine;
    }
    if (usine.ATTRIBUTION_MANUELLE_CGS && !(usine.CALCUL_ETIQ_KELPO && !f.code_etiquette_stocke.trimmed().isEmpty()))
        return f.code_gestion;
    return usine.TYPE_NOM_ETIQUETTE == 1 ? f.code_gestion : combine;
}

std::vector<Resultat_demande_supplementee> Demande_etiquettes_supplementees(const QString& code_gestion,
                                                                            const QString& base,
                                                                            int32_t version_affichee) {
    std::vector<Formule_supplementee_envoyee> formules;
    auto r = formula::suppl::Lit(QStringLiteral("Select * from ") + factories::table_form_suppl +
                                     QStringLiteral(" where CODE_GESCOM_BASE = ? and ACTIVE <> 0 and CODE_USINE = ?"),
                                 {code_gestion, formula::Site_lie()});
    for (; r && !r->Fin(); r->Suivant())
        formules.push_back({formula::Texte(r->Valeur(QStringLiteral("CODE_SUPPLEMENTATION"))),
                            formula::Texte(r->Valeur(QStringLiteral("CODE_GESCOM"))),
                            formula::Texte(r->Valeur(QStringLiteral("CODE_GESCOM_BASE"))),
                            formula::Texte(r->Valeur(QStringLiteral("NOM_FORMULE_SUPPLEMENTEE"))),
                            formula::Texte(r->Valeur(QStringLiteral("CODE_ETIQUETTE")))});
    if (r) r->Ferme();
    std::vector<Resultat_demande_supplementee> resultats;
    const QString site = usine.CODE_USINE_ORBEN.trimmed();
    for (const Formule_supplementee_envoyee& f : formules) {
        Demande_etiquette_supplementee d;
        d.base = base;
        d.designateur = f.code_gestion_base;
        d.supplementation = f.supplementation;
        d.code_etiquette = Code_etiquette_demande(f);
        d.nom_produit = f.nom;
        d.version_affichee = version_affichee;
        d.code_gestion_base = f.code_gestion_base;
        d.code_gestion = f.code_gestion;
        const bool reussie = Demande_calcul_etiquette_supplementee(d);
        resultats.push_back({d.code_etiquette, reussie, false, d.en_attente});
        if (reussie || (site != QLatin1String("25") && site != QLatin1String("49"))) continue;
        // These sites label each bag size of a formula by a label version of its own: the
        // supplemented formula gets one for each of them too.
        for (const Version_etiquette_sac& v : Versions_etiquette_sac(base, f.code_gestion_base)) {
            Demande_etiquette_supplementee x;
            x.base = base;
            x.designateur = v.version;
            x.supplementation = f.supplementation;
            x.code_etiquette = v.version + f.supplementation;
            x.nom_produit = v.nom_produit + QLatin1Char('+') + f.supplementation;
            x.code_gestion_base = f.code_gestion_base;
            x.code_gestion = f.code_gestion;
            x.version_sac = v.version;
            const bool reussie_sac = Demande_calcul_etiquette_supplementee(x);
            resultats.push_back({x.code_etiquette, reussie_sac, true, x.en_attente});
        }
    }
    return resultats;
}

}  // namespace label_delivery
