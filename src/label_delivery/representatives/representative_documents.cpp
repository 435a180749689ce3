#include "label_delivery/representatives/representative_documents.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

#include "factories/record/factory_record.h"
#include "factories/record/own_base.h"
#include "formats/documents/rtf_writer.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/query_runner.h"
#include "foundation/services/mail.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "label_delivery/settings/sequence_destinations.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace label_delivery {

namespace {

using factories::Base_propre;
using factories::Requete_journalisee;
using foundation::Ecrit_journal;

QString Premiere_destination(const QString& conditions, const QVariantList& valeurs) {
    auto r = Requete_journalisee(
        Base_propre(),
        QStringLiteral("Select DESTINATION from DESTINATION_SEQUENCE where CODE_USINE = ? and ") + conditions,
        QVariantList{factories::CODE_USINE} + valeurs);
    if (r->Fin()) return {};
    const QVariant v = r->Valeur(0);
    return v.isNull() ? QString() : v.toString();
}

// A font's entry in the table, empty for a font the document does not describe (it keeps its
// number all the same).
QString Entree_police(int numero, const QString& police) {
    const QString f = QStringLiteral("{\\f") + QString::number(numero);
    if (police == QLatin1String("Times New Roman"))
        return f + QStringLiteral("\\froman\\fprq2\\fcharset0 Times New Roman;}");
    if (police == QLatin1String("Arial")) return f + QStringLiteral("\\fswiss\\fprq2\\fcharset0 Arial;}");
    if (police == QLatin1String("Courier New")) return f + QStringLiteral("\\fmodern\\fprq1\\fcharset0 Courier New;}");
    return {};
}

}  // namespace

QString Renvoie_destination_sequence(QString& sequence) {
    QString destination = Premiere_destination(QStringLiteral("CODE_SEQUENCE = ?"), {sequence_tous});
    if (!destination.isEmpty()) {
        sequence = sequence_tous;
        return destination;
    }
    if (sequence == sequence_tous) return {};
    return Premiere_destination(QStringLiteral("(CODE_SEQUENCE = ? or CODE_SEQUENCE = ?)"),
                                {foundation::Texte_lie(sequence.trimmed()), foundation::Texte_lie(sequence.toUpper())});
}

QStringList Renvoie_courriels_sequence(const QString& sequence) {
    QStringList adresses;
    try {
        QString sql = QStringLiteral("Select Distinct(CODE_COMMERCIAL) from SEQUENCE_COMMERCIAL where CODE_USINE = ?");
        QVariantList valeurs{factories::CODE_USINE};
        if (sequence != sequence_tous) {
            sql += QStringLiteral(" and CODE_SEQUENCE = ?");
            valeurs << foundation::Texte_lie(sequence.trimmed());
        }
        QList<int> codes;
        for (auto r = Requete_journalisee(Base_propre(), sql + QStringLiteral(" order by 1"), valeurs); !r->Fin();
             r->Suivant())
            codes << r->Valeur(0).toInt();
        for (int code : codes) {
            const QString email = foundation::Renvoie_email_commercial(code).trimmed();
            if (!email.isEmpty()) adresses << email;
        }
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(QStringLiteral("Adresses des commerciaux illisibles : ") + e.description);
        return {};
    }
    return adresses;
}

QByteArray Document_rtf_etiquette(const labels::Lignes_simplifiees& lignes, const QStringList& textes, double facteur) {
    return Document_rtf_etiquettes({{lignes, textes, facteur}});
}

QByteArray Document_rtf_etiquettes(const std::vector<Etiquette_document>& etiquettes) {
    QStringList polices;
    for (const Etiquette_document& e : etiquettes)
        for (const auto& l : e.lignes)
            if (!polices.contains(l.police)) polices << l.police;
    QString table;
    for (int k = 0; k < polices.size(); ++k) table += Entree_police(k, polices[k]);
    QStringList rtf{
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl") + table + QLatin1Char('}'),
        QStringLiteral("{\\*\\generator Msftedit 5.41.15.1507;}\\viewkind4\\uc1")};
    for (size_t n = 0; n < etiquettes.size(); ++n) {
        const Etiquette_document& e = etiquettes[n];
        if (n > 0) rtf << QStringLiteral("\\page");
        for (size_t i = 0; i < e.lignes.size(); ++i) {
            const auto& l = e.lignes[i];
            QString p = QStringLiteral("\\pard\\tx5900\\f") + QString::number(polices.indexOf(l.police)) +
                        QStringLiteral("\\fs") +
                        QString::number(static_cast<long long>(std::floor(2 * l.taille * e.facteur))) +
                        (l.gras ? QStringLiteral("\\b") : QStringLiteral("\\b0")) +
                        (l.italique ? QStringLiteral("\\i") : QStringLiteral("\\i0"));
            if (l.largeur != 170)
                p += QStringLiteral("\\ri") +
                     QString::number(static_cast<long long>(std::floor((165.9 - l.largeur) * 56.7)));
            rtf << p + QLatin1Char(' ') + formats::Texte_rtf(e.textes.value(qsizetype(i))) + QStringLiteral("\\par");
        }
    }
    rtf << QStringLiteral("}");
    return platform::Octets_windows(rtf);
}

Route_document Route_document_rtf(const QString& sequence_etiquette, const QString& code_produit) {
    QString sequence = sequence_etiquette.isEmpty() ? sequence_tous : sequence_etiquette;
    Route_document route;
    const QString dossier = Renvoie_destination_sequence(sequence);
    route.adresses = Renvoie_courriels_sequence(sequence);
    if (!dossier.isEmpty()) {
        route.chemin = dossier + (dossier.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + code_produit +
                       QStringLiteral(".rtf");
    } else if (!route.adresses.isEmpty()) {
        // Nobody looks into the work folder: a document goes there only to be mailed.
        route.chemin = foundation::REP_TEMP + code_produit + QStringLiteral(".rtf");
    }
    return route;
}

bool Ecrit_document_rtf_commerciaux(const labels::Lignes_simplifiees& lignes, const QStringList& textes,
                                    const Route_document& route, double facteur) {
    Ecrit_journal(QStringLiteral("Avant création fichier RTF"));
    if (route.chemin.isEmpty() || lignes.empty()) return true;
    Ecrit_journal(QStringLiteral("Nom fichier : ") + route.chemin);
    if (!QFileInfo(QFileInfo(route.chemin).absolutePath()).isDir()) return true;
    if (!platform::Remplace_fichier_octets(route.chemin, Document_rtf_etiquette(lignes, textes, facteur))) {
        platform::MsgBox(QStringLiteral("Impossible de créer le fichier ") + route.chemin + QStringLiteral(" !"),
                         platform::Boutons::Ok, platform::Icone::Critique);
        return false;
    }
    const auto& premiere = lignes.front();
    const auto& u = factories::usine;
    for (const QString& adresse : route.adresses) {
        foundation::Rapport_envoi rapport;
        rapport.sujet = QStringLiteral("Envoi d'étiquette");
        rapport.destinataires = adresse;
        rapport.formules = false;
        rapport.nb_elements = 1;
        rapport.codes_elements = {premiere.code_produit};
        rapport.lignes_elements = {premiere.nom_produit};
        rapport.medicamenteux = {0};
        rapport.raisons = {QString()};
        rapport.fichiers_joints = {route.chemin};
        foundation::Envoi_courriel(rapport, {u.EMAIL_FORMULATEUR_USINE, u.NOM_USINE, u.CODE_USINE_ORBEN});
    }
    Ecrit_journal(QStringLiteral("Fichier créé !"));
    return true;
}

}  // namespace label_delivery
