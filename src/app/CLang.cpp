#include "app/CLang.h"

#include "app/CMain.h"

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

void CLang::setLanguage(const std::string& szLang)
{
    std::string chosen = s_aLanguages[0];
    for (const std::string& language : s_aLanguages)
        if (szLang == language)
            chosen = szLang;
    CMain::s_szLang = chosen;

    if (chosen == LANGUAGE_1)
        _setLang1();
    else if (chosen == LANGUAGE_2)
        _setLang2();
    else if (chosen == LANGUAGE_3)
        _setLang3();
    else if (chosen == LANGUAGE_4)
        _setLang4();
    else if (chosen == LANGUAGE_5)
        _setLang5();
    else
        _setLang0();
}

void CLang::_setLang0()
{
    TEXT_WARNING = "WARNING";
    TEXT_MSG_EXIT_FROM_GAME = "DO YOU REALLY WANT TO LEAVE THE GAME?";
    TEXT_MSG_BACK_HOME = "BACK TO THE HOME PAGE?";
    FACEBOOK_TEXT_MYHIGHSCORE = "My High Score";
    FACEBOOK_TEXT_THINKYOU = "Think you can beat my ";
    FACEBOOK_TEXT_SCORE = " points?";
    FACEBOOK_TEXT_COMEPLAY = "Come play this great game!";
    TEXT_CONFIGMENU_LOGIN = "Connect with Google account";
    TEXT_CONFIGMENU_FACEBOOK = "Connect with Facebook account";
    TEXT_CONFIGMENU_LOG_TO_ACHIEVE = "Login to Google, to get new achievements";
    TEXT_CONFIGMENU_LOG_TO_LEADER = "Login to Google, to see leaderboard";
    TEXT_CONFIGMENU_LOGIN_CONNECTED = "Connected with Google as ";
    TEXT_CONFIGMENU_FACEBOOK_CONNECTED = "Connected with Facebook as ";
    TEXT_CONFIGMENU_ACHIEVEMENTS = "Achievements";
    TEXT_CONFIGMENU_LEADERBOARD = "Leaderboard";
    TEXT_CUR_LANGUAGE = "English";
}

void CLang::_setLang1()
{
    TEXT_WARNING = "ATTENZIONE";
    TEXT_MSG_EXIT_FROM_GAME = "SEI SICURO DI VOLER USCIRE DAL GIOCO?";
    TEXT_MSG_BACK_HOME = "RITORNARE ALLA HOME PAGE?";
    FACEBOOK_TEXT_MYHIGHSCORE = "Il mio punteggio";
    FACEBOOK_TEXT_THINKYOU = "Pensi di poter battere i miei ";
    FACEBOOK_TEXT_SCORE = " punti?";
    FACEBOOK_TEXT_COMEPLAY = "Prova questo fantastico gioco!";
    TEXT_CONFIGMENU_LOGIN = "Connettiti col tuo account Google";
    TEXT_CONFIGMENU_FACEBOOK = "Connettiti col tuo account Facebook";
    TEXT_CONFIGMENU_LOG_TO_ACHIEVE = "Loggati su Google, per ricevere nuovi achievement";
    TEXT_CONFIGMENU_LOG_TO_LEADER = "Loggati su Google, per visionare la classifica";
    TEXT_CONFIGMENU_LOGIN_CONNECTED = "Connesso a Google come ";
    TEXT_CONFIGMENU_FACEBOOK_CONNECTED = "Connesso a Facebook come ";
    TEXT_CONFIGMENU_ACHIEVEMENTS = "Achievement";
    TEXT_CONFIGMENU_LEADERBOARD = "Classifica";
    TEXT_CUR_LANGUAGE = "Italiano";
}

void CLang::_setLang2()
{
    TEXT_WARNING = "ATTENTION";
    TEXT_MSG_EXIT_FROM_GAME = "VOULEZ-VOUS LAISSER LE JEU?";
    TEXT_MSG_BACK_HOME = "RETOUR À LA PAGE D'ACCUEIL?";
    FACEBOOK_TEXT_MYHIGHSCORE = "Mon Meilleur Score";
    FACEBOOK_TEXT_THINKYOU = "Pensez-vous pouvoir battre mon ";
    FACEBOOK_TEXT_SCORE = " points?";
    FACEBOOK_TEXT_COMEPLAY = "Venez jouer à ce grand jeu!";
    TEXT_CONFIGMENU_LOGIN = "Connecter avec compte Google";
    TEXT_CONFIGMENU_FACEBOOK = "Connecter avec ton compte Facebook";
    TEXT_CONFIGMENU_LOG_TO_ACHIEVE = "Connectez-vous à Google, pour obtenir nouveaux progrès";
    TEXT_CONFIGMENU_LOG_TO_LEADER = "Connectez-vous à Google, pour obtenir le classement";
    TEXT_CONFIGMENU_LOGIN_CONNECTED = "Connecté avec Google comme ";
    TEXT_CONFIGMENU_FACEBOOK_CONNECTED = "Connecté avec Facebook comme ";
    TEXT_CONFIGMENU_ACHIEVEMENTS = "Progrès";
    TEXT_CONFIGMENU_LEADERBOARD = "Classement";
    TEXT_CUR_LANGUAGE = "Français";
}

void CLang::_setLang3()
{
    TEXT_WARNING = "ADVERTENCIA";
    TEXT_MSG_EXIT_FROM_GAME = "¿SEGURO QUE DEJA EL JUEGO?";
    TEXT_MSG_BACK_HOME = "VOLVER A LA PÁGINA DE INICIO?";
    FACEBOOK_TEXT_MYHIGHSCORE = "Mi puntaje más alto";
    FACEBOOK_TEXT_THINKYOU = "Piensa que puede vencer a mi ";
    FACEBOOK_TEXT_SCORE = " puntos?";
    FACEBOOK_TEXT_COMEPLAY = "Ven a jugar este gran juego!";
    TEXT_CONFIGMENU_LOGIN = "Conectar con la cuenta de Google";
    TEXT_CONFIGMENU_FACEBOOK = "Conectar con la cuenta de Facebook";
    TEXT_CONFIGMENU_LOG_TO_ACHIEVE = "Inicia sesión para Google, para obtener nuevos logros";
    TEXT_CONFIGMENU_LOG_TO_LEADER = "Inicia sesión para Google, para obtener la clasificación";
    TEXT_CONFIGMENU_LOGIN_CONNECTED = "Conectado con Google como ";
    TEXT_CONFIGMENU_FACEBOOK_CONNECTED = "Conectado con Facebook como";
    TEXT_CONFIGMENU_ACHIEVEMENTS = "Logros";
    TEXT_CONFIGMENU_LEADERBOARD = "Clasificación";
    TEXT_CUR_LANGUAGE = "Español";
}

void CLang::_setLang4()
{
    TEXT_WARNING = "CUIDADO";
    TEXT_MSG_EXIT_FROM_GAME = "VOCÊ QUER SAIR DO JOGO?";
    TEXT_MSG_BACK_HOME = "VOLTAR AO PRINCIPAL?";
    FACEBOOK_TEXT_MYHIGHSCORE = "A minha melhor pontuacao";
    FACEBOOK_TEXT_THINKYOU = "Acha que me consegue superar a minha ";
    FACEBOOK_TEXT_SCORE = " pontuacao?";
    FACEBOOK_TEXT_COMEPLAY = "Venha jogar este jogo fantastico!";
    TEXT_CONFIGMENU_LOGIN = "Conecte-se com conta Google";
    TEXT_CONFIGMENU_FACEBOOK = "Conecte-se com conta Facebook";
    TEXT_CONFIGMENU_LOG_TO_ACHIEVE = "Login ao Google para alcancar novas conquistas";
    TEXT_CONFIGMENU_LOG_TO_LEADER = "Login ao Google, para ver classificacao";
    TEXT_CONFIGMENU_LOGIN_CONNECTED = "Conectada com o Google como ";
    TEXT_CONFIGMENU_FACEBOOK_CONNECTED = "Conectada com o Facebook como ";
    TEXT_CONFIGMENU_ACHIEVEMENTS = "Conquistas";
    TEXT_CONFIGMENU_LEADERBOARD = "Classificacao";
    TEXT_CUR_LANGUAGE = "Português";
}

void CLang::_setLang5()
{
    TEXT_WARNING = "ACHTUNG";
    TEXT_MSG_EXIT_FROM_GAME = "WOLLEN SIE DAS SPIEL VERLASSEN?";
    TEXT_MSG_BACK_HOME = "ZURÜCK ZUR STARTSEITE?";
    FACEBOOK_TEXT_MYHIGHSCORE = "Mein High Score";
    FACEBOOK_TEXT_THINKYOU = "Kannst du meine Punkte schlagen? ";
    FACEBOOK_TEXT_SCORE = " Punkte?";
    FACEBOOK_TEXT_COMEPLAY = "Komm dieses tolles Spiel zu machen!";
    TEXT_CONFIGMENU_LOGIN = "Anmelden mit Google-Account";
    TEXT_CONFIGMENU_FACEBOOK = "Anmelden mit Facebook -Account";
    TEXT_CONFIGMENU_LOG_TO_ACHIEVE = "Melde dich bei Google an, um neue Leistungen erhalten";
    TEXT_CONFIGMENU_LOG_TO_LEADER = "Melde dich bei Google an, um zu Rangliste sehen";
    TEXT_CONFIGMENU_LOGIN_CONNECTED = "Verbunden mit Google als";
    TEXT_CONFIGMENU_FACEBOOK_CONNECTED = "Verbunden mit Facebook als";
    TEXT_CONFIGMENU_ACHIEVEMENTS = "Leistung";
    TEXT_CONFIGMENU_LEADERBOARD = "Rangliste";
    TEXT_CUR_LANGUAGE = "Deutsch";
}

} // namespace vexa
