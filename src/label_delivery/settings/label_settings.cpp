/*
 * Holds the tables and rules behind the label settings dialog, working on strings and numbers
 * without touching a widget. The window builds its radio buttons from the option tables, asks here
 * which controls a chosen type shows or hides, and passes typed folders and destinations through
 * the checks when the user validates. The tab number 0, 1 or 2 is the key shared by these
 * functions, and the two option tables are the only data kept between calls.
 */
#include "label_delivery/settings/label_settings.h"

#include "foundation/services/mail.h"
#include "foundation/widgets/window_helpers.h"

namespace label_delivery {

namespace {

QString N(const char* nom, int k) { return foundation::Nom_element(QString::fromLatin1(nom), k); }

}  // namespace

QStringList Formats_origine_etiquettes() { return {"ALL", "DMP", "LLB", "LIM", "ETI"}; }

QStringList Formats_destination_etiquettes() {
    return Formats_origine_etiquettes() + QStringList{"NC", "ZEFT", "DOC", "ETQ"};
}

// Both tables are built on first use and live until the program ends, so the returned reference
// stays valid. Tabs 1 and 2 share one table. Caption and type can differ: the button "QIR" stores
// FERU.
const std::vector<Option_etiquettes>& Options_etiquettes(int onglet) {
    static const std::vector<Option_etiquettes> origine{
        {QStringLiteral("OPT_orben"), QStringLiteral("ORBEN"), QStringLiteral("ORBEN")},
        {QStringLiteral("OPT_zozur"), QStringLiteral("ZOZUR"), QStringLiteral("ZOZUR")},
        {QStringLiteral("OPT_texte"), QStringLiteral("FICHIER TEXTE"), QStringLiteral("TEXTE")},
        {QStringLiteral("OPT_agroelec"), QStringLiteral("AGROELEC"), QStringLiteral("AGROELEC")},
        {QStringLiteral("OPT_feru"), QStringLiteral("QIR"), QStringLiteral("FERU")},
        {QStringLiteral("OPT_NUTRICIEL"), QStringLiteral("NUTRICIEL"), QStringLiteral("NUTRICIEL")}};
    static const std::vector<Option_etiquettes> destination{
        {QStringLiteral("OPT_texte"), QStringLiteral("FICHIER TEXTE"), QStringLiteral("TEXTE")},
        {QStringLiteral("OPT_email"), QStringLiteral("E-MAIL"), QStringLiteral("EMAIL")},
        {QStringLiteral("OPT_ftp"), QStringLiteral("FTP"), QStringLiteral("FTP")},
        {QStringLiteral("OPT_NUTRICIEL"), QStringLiteral("NUTRICIEL"), QStringLiteral("NUTRICIEL")},
        {QStringLiteral("OPT_agroelec"), QStringLiteral("AGROELEC"), QStringLiteral("AGROELEC")},
        {QStringLiteral("OPT_feru"), QStringLiteral("QIR"), QStringLiteral("FERU")}};
    return onglet == 0 ? origine : destination;
}

std::vector<factories::Effet_affichage> Effets_type_etiquettes(const QString& type, int i) {
    const bool destination = i != 0;
    if (type == QLatin1String("ZOZUR")) return {{N("FRA_base", i), false}, {N("FRA_texte", i), false}};
    if (type == QLatin1String("TEXTE") || type == QLatin1String("EMAIL") || type == QLatin1String("FTP")) {
        const bool ftp = type == QLatin1String("FTP");
        // The folder frame is shown for all three types. EMAIL on tab 1, for example, hides
        // FRA_base and the FTP frame and shows the e-mail box with its label.
        std::vector<factories::Effet_affichage> e{{N("FRA_base", i), false},
                                                  {N("FRA_texte", i), true},
                                                  {N("FRA_destination_ad", i), true},
                                                  {N("FRA_destination_ftp", i), ftp}};
        if (destination) {
            const bool email = type == QLatin1String("EMAIL");
            e.push_back({N("TXT_email_texte", i), email});
            e.push_back({N("LBL_email_texte", i), email});
        }
        return e;
    }
    // The database types.
    return {{N("FRA_base", i), true}, {N("FRA_texte", i), false}};
}

QString Libelle_envoi_commerciaux(bool word_present, bool impression_pdf) {
    // Word takes precedence: with both flags true the caption says .DOC, and .RTF is left for a
    // site with neither.
    const QString format = word_present     ? QStringLiteral(".DOC")
                           : impression_pdf ? QStringLiteral(".PDF")
                                            : QStringLiteral(".RTF");
    return QStringLiteral("Envoi simultané d'un fichier ") + format + QStringLiteral(" aux commerciaux");
}

int Extraction_sections(bool section_10001, bool section_10004) {
    // The two sections add up as 1 and 2, so the pair (false, true) gives 2 and both give 3.
    // Extrait_10001 and Extrait_10004 undo this; 0 or a value above 3 reads as no section.
    return (section_10001 ? 1 : 0) + (section_10004 ? 2 : 0);
}
bool Extrait_10001(int extraction) { return extraction == 1 || extraction == 3; }
bool Extrait_10004(int extraction) { return extraction == 2 || extraction == 3; }

QString Dossier_saisi_etiquettes(const QString& texte) {
    const QString t = texte.trimmed();
    // A final slash is not doubled, so saving again changes nothing: "/etiq" becomes "/etiq/",
    // which then stays as it is.
    return t.endsWith(QLatin1Char('/')) ? t : t + QLatin1Char('/');
}

std::optional<QString> Verifie_destinations_etiquettes(std::array<Destination_etiquettes_saisie, 2>& destinations) {
    for (auto& d : destinations) {
        d.email = d.email.trimmed();
        // The address is required for the EMAIL type alone. A refusal returns at once, leaving the
        // following destination untrimmed.
        if (d.type == QLatin1String("EMAIL")) {
            if (d.email.isEmpty())
                return QStringLiteral("L'adresse Email du destinataire des étiquettes est manquante !");
            if (!foundation::Verifie_adresses_courriel(d.email))
                return QStringLiteral("L'adresse Email du destinataire des étiquettes est incorrecte !");
        }
        if (d.type == QLatin1String("FTP") && d.ftp.trimmed().isEmpty())
            return QStringLiteral("L'adresse ftp d'envoi des étiquettes est incorrecte !");
    }
    return std::nullopt;
}

}  // namespace label_delivery
