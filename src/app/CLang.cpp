#include "app/CLang.h"

#include "app/CMain.h"

#include <cstddef>

namespace vexa {

const std::array<std::string, 6> CLang::s_aLanguages = {LANGUAGE_0, LANGUAGE_1, LANGUAGE_2,
                                                        LANGUAGE_3, LANGUAGE_4, LANGUAGE_5};

std::string CLang::TEXT_WARNING;
std::string CLang::TEXT_MSG_EXIT_FROM_GAME;
std::string CLang::TEXT_MSG_BACK_HOME;
std::string CLang::FACEBOOK_TEXT_MYHIGHSCORE;
std::string CLang::FACEBOOK_TEXT_THINKYOU;
std::string CLang::FACEBOOK_TEXT_SCORE;
std::string CLang::FACEBOOK_TEXT_COMEPLAY;
std::string CLang::TEXT_CONFIGMENU_LOGIN;
std::string CLang::TEXT_CONFIGMENU_FACEBOOK;
std::string CLang::TEXT_CONFIGMENU_LOG_TO_ACHIEVE;
std::string CLang::TEXT_CONFIGMENU_LOG_TO_LEADER;
std::string CLang::TEXT_CONFIGMENU_LOGIN_CONNECTED;
std::string CLang::TEXT_CONFIGMENU_FACEBOOK_CONNECTED;
std::string CLang::TEXT_CONFIGMENU_ACHIEVEMENTS;
std::string CLang::TEXT_CONFIGMENU_LEADERBOARD;
std::string CLang::TEXT_CUR_LANGUAGE;
std::string CLang::TEXT_INSTALL_FAILED;
std::string CLang::TEXT_ALREADY_RUNNING;
std::string CLang::TEXT_INSTALL_DISK_FULL;
std::string CLang::TEXT_INSTALL_DENIED;
std::string CLang::TEXT_INSTALL_FILE_MISSING;
std::string CLang::TEXT_INSTALL_FILE_ERROR;
std::string CLang::TEXT_GAME_STOPPED;
std::string CLang::TEXT_SETTINGS;
std::string CLang::TEXT_CREDITS_MADE_BY;

namespace {

// One row per text: the field it fills and its wording in each language, in the order of s_aLanguages.
struct TextRow {
    std::string* field;
    std::array<const char*, 6> wording;
};

constexpr std::array<TextRow, 25> kTexts = {{
    {&CLang::TEXT_WARNING,
     {"WARNING",
      "ATTENZIONE",
      "ATTENTION",
      "ADVERTENCIA",
      "CUIDADO",
      "ACHTUNG"}},
    {&CLang::TEXT_MSG_EXIT_FROM_GAME,
     {"DO YOU REALLY WANT TO LEAVE THE GAME?",
      "SEI SICURO DI VOLER USCIRE DAL GIOCO?",
      "VOULEZ-VOUS LAISSER LE JEU?",
      "¿SEGURO QUE DEJA EL JUEGO?",
      "VOCÊ QUER SAIR DO JOGO?",
      "WOLLEN SIE DAS SPIEL VERLASSEN?"}},
    {&CLang::TEXT_MSG_BACK_HOME,
     {"BACK TO THE HOME PAGE?",
      "RITORNARE ALLA HOME PAGE?",
      "RETOUR À LA PAGE D'ACCUEIL?",
      "VOLVER A LA PÁGINA DE INICIO?",
      "VOLTAR AO PRINCIPAL?",
      "ZURÜCK ZUR STARTSEITE?"}},
    {&CLang::FACEBOOK_TEXT_MYHIGHSCORE,
     {"My High Score",
      "Il mio punteggio",
      "Mon Meilleur Score",
      "Mi puntaje más alto",
      "A minha melhor pontuacao",
      "Mein High Score"}},
    {&CLang::FACEBOOK_TEXT_THINKYOU,
     {"Think you can beat my ",
      "Pensi di poter battere i miei ",
      "Pensez-vous pouvoir battre mon ",
      "Piensa que puede vencer a mi ",
      "Acha que me consegue superar a minha ",
      "Kannst du meine Punkte schlagen? "}},
    {&CLang::FACEBOOK_TEXT_SCORE,
     {" points?",
      " punti?",
      " points?",
      " puntos?",
      " pontuacao?",
      " Punkte?"}},
    {&CLang::FACEBOOK_TEXT_COMEPLAY,
     {"Come play this great game!",
      "Prova questo fantastico gioco!",
      "Venez jouer à ce grand jeu!",
      "Ven a jugar este gran juego!",
      "Venha jogar este jogo fantastico!",
      "Komm dieses tolles Spiel zu machen!"}},
    {&CLang::TEXT_CONFIGMENU_LOGIN,
     {"Connect with Google account",
      "Connettiti col tuo account Google",
      "Connecter avec compte Google",
      "Conectar con la cuenta de Google",
      "Conecte-se com conta Google",
      "Anmelden mit Google-Account"}},
    {&CLang::TEXT_CONFIGMENU_FACEBOOK,
     {"Connect with Facebook account",
      "Connettiti col tuo account Facebook",
      "Connecter avec ton compte Facebook",
      "Conectar con la cuenta de Facebook",
      "Conecte-se com conta Facebook",
      "Anmelden mit Facebook -Account"}},
    {&CLang::TEXT_CONFIGMENU_LOG_TO_ACHIEVE,
     {"Login to Google, to get new achievements",
      "Loggati su Google, per ricevere nuovi achievement",
      "Connectez-vous à Google, pour obtenir nouveaux progrès",
      "Inicia sesión para Google, para obtener nuevos logros",
      "Login ao Google para alcancar novas conquistas",
      "Melde dich bei Google an, um neue Leistungen erhalten"}},
    {&CLang::TEXT_CONFIGMENU_LOG_TO_LEADER,
     {"Login to Google, to see leaderboard",
      "Loggati su Google, per visionare la classifica",
      "Connectez-vous à Google, pour obtenir le classement",
      "Inicia sesión para Google, para obtener la clasificación",
      "Login ao Google, para ver classificacao",
      "Melde dich bei Google an, um zu Rangliste sehen"}},
    {&CLang::TEXT_CONFIGMENU_LOGIN_CONNECTED,
     {"Connected with Google as ",
      "Connesso a Google come ",
      "Connecté avec Google comme ",
      "Conectado con Google como ",
      "Conectada com o Google como ",
      "Verbunden mit Google als"}},
    {&CLang::TEXT_CONFIGMENU_FACEBOOK_CONNECTED,
     {"Connected with Facebook as ",
      "Connesso a Facebook come ",
      "Connecté avec Facebook comme ",
      "Conectado con Facebook como",
      "Conectada com o Facebook como ",
      "Verbunden mit Facebook als"}},
    {&CLang::TEXT_CONFIGMENU_ACHIEVEMENTS,
     {"Achievements",
      "Achievement",
      "Progrès",
      "Logros",
      "Conquistas",
      "Leistung"}},
    {&CLang::TEXT_CONFIGMENU_LEADERBOARD,
     {"Leaderboard",
      "Classifica",
      "Classement",
      "Clasificación",
      "Classificacao",
      "Rangliste"}},
    {&CLang::TEXT_CUR_LANGUAGE,
     {"English",
      "Italiano",
      "Français",
      "Español",
      "Português",
      "Deutsch"}},
    {&CLang::TEXT_INSTALL_FAILED,
     {"The game could not be installed.",
      "Impossibile installare il gioco.",
      "Le jeu n'a pas pu être installé.",
      "No se pudo instalar el juego.",
      "Não foi possível instalar o jogo.",
      "Installation fehlgeschlagen."}},
    {&CLang::TEXT_INSTALL_DISK_FULL,
     {"The disk is full.",
      "Il disco è pieno.",
      "Le disque est plein.",
      "El disco está lleno.",
      "O disco está cheio.",
      "Der Datenträger ist voll."}},
    {&CLang::TEXT_INSTALL_DENIED,
     {"Access to its files was denied.",
      "Accesso ai suoi file negato.",
      "L'accès à ses fichiers a été refusé.",
      "Se denegó el acceso a sus archivos.",
      "O acesso aos seus arquivos foi negado.",
      "Der Zugriff auf seine Dateien wurde verweigert."}},
    {&CLang::TEXT_INSTALL_FILE_MISSING,
     {"A file of the game is missing.",
      "Manca un file del gioco.",
      "Un fichier du jeu est manquant.",
      "Falta un archivo del juego.",
      "Falta um arquivo do jogo.",
      "Eine Datei des Spiels fehlt."}},
    {&CLang::TEXT_INSTALL_FILE_ERROR,
     {"A file could not be read or written.",
      "Impossibile leggere o scrivere un file.",
      "Un fichier n'a pas pu être lu ou écrit.",
      "No se pudo leer o escribir un archivo.",
      "Não foi possível ler ou gravar um arquivo.",
      "Eine Datei konnte nicht gelesen oder geschrieben werden."}},
    {&CLang::TEXT_GAME_STOPPED,
     {"The game stopped working.",
      "Il gioco si è fermato.",
      "Le jeu a cessé de fonctionner.",
      "El juego dejó de funcionar.",
      "O jogo parou de funcionar.",
      "Das Spiel läuft nicht mehr."}},
    {&CLang::TEXT_ALREADY_RUNNING,
     {"The game is already running.",
      "Il gioco è già in esecuzione.",
      "Le jeu est déjà lancé.",
      "El juego ya se está ejecutando.",
      "O jogo já está em execução.",
      "Das Spiel läuft bereits."}},
    {&CLang::TEXT_SETTINGS,
     {"SETTINGS",
      "IMPOSTAZIONI",
      "PARAMÈTRES",
      "AJUSTES",
      "CONFIGURAÇÕES",
      "EINSTELLUNGEN"}},
    {&CLang::TEXT_CREDITS_MADE_BY,
     {"MADE BY",
      "REALIZZATO DA",
      "CRÉÉ PAR",
      "CREADO POR",
      "CRIADO POR",
      "ENTWICKELT VON"}},
}};

} // namespace

void CLang::setLanguage(const std::string& szLang)
{
    std::size_t table = 0; // "english", and any name outside the six
    for (std::size_t i = 0; i < s_aLanguages.size(); ++i)
        if (szLang == s_aLanguages[i])
            table = i;
    CMain::s_szLang = s_aLanguages[table];
    for (const TextRow& row : kTexts)
        *row.field = row.wording[table];
}

void CLang::resetShared()
{
    for (const TextRow& row : kTexts)
        row.field->clear();
}

} // namespace vexa
