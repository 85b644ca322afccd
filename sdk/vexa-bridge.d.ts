// Types of vexa-bridge.js, the page side of the Vexa Shell protocol.
// The SDK is a plain script: it defines the global VexaBridge and the global
// vexaToGame... functions. Reference this file from a TypeScript or checked
// JavaScript game with: /// <reference path="vexa-bridge.d.ts" />

/** The six languages the shell passes with vexaToGameSetLanguage. */
type VexaLanguage = 'english' | 'italian' | 'french' | 'spanish' | 'portuguese' | 'german';

/** The five optional native buttons the page may show. */
type VexaButton = 'exit' | 'help' | 'restart' | 'config' | 'pause';

/** Orientation asked for in game_init; any other text means automatic rotation. */
type VexaOrientation = 'portrait' | 'landscape' | (string & {});

type VexaJson = null | boolean | number | string | VexaJson[] | { [member: string]: VexaJson };

/** What loadSave rejects with when the shell could not read the save: its progress may still be there. */
interface VexaSaveUnreadableError extends Error {
    name: 'VexaSaveUnreadableError';
    /** The key asked for. */
    key: string;
}

/** Events raised by VexaBridge, one per shell call (see docs/protocol.md). */
interface VexaBridgeEvents {
    /** vexaToGameStartPreloader(): answer to game_init. */
    startpreloader: () => void;
    /** vexaToGameSetLanguage('<language>'): first answer to game_ready. */
    language: (language: VexaLanguage) => void;
    /** vexaToGameStartGame(): after the language. */
    startgame: () => void;
    /** vexaToGameMute(): at game_ready when sound is off, and from the shell's sound toggle. */
    mute: () => void;
    /** vexaToGameUnmute(): at game_ready when sound is on, and from the shell's sound toggle. */
    unmute: () => void;
    /** Raised with mute (false) and unmute (true). */
    sound: (on: boolean) => void;
    /** vexaToGameReceiveSaveData(data, callback): data is the saved value or false. */
    savedata: (data: VexaJson, callback: unknown) => void;
    /** vexaToGameReceiveSaveDataFailed(callback): the shell could not read that save (not "none"). */
    savedatafailed: (callback: unknown) => void;
    /** vexaToGameRewardedEnded(earned, callback). */
    rewardedended: (earned: boolean, callback: unknown) => void;
    /** vexaToGamePause(): the application lost focus. */
    pause: () => void;
    /** vexaToGameResume(): the application regained focus. */
    resume: () => void;
    /** vexaToGameOnClickExit(): tap on the native exit button. */
    clickexit: () => void;
    /** vexaToGameOnClickHelp(): tap on the native help button. */
    clickhelp: () => void;
    /** vexaToGameOnClickRestart(): tap on the native restart button. */
    clickrestart: () => void;
    /** vexaToGameOnClickConfig(): tap on the native game-configuration button. */
    clickconfig: () => void;
    /** vexaToGameOnClickPause(): tap on the native pause button. */
    clickpause: () => void;
}

interface VexaBridgeState {
    /** True when no shell channel was there when the SDK loaded. */
    readonly standalone: boolean;
    readonly preloaderStarted: boolean;
    readonly started: boolean;
    readonly language: VexaLanguage | null;
    readonly muted: boolean;
    /** Between vexaToGamePause() and vexaToGameResume(). */
    readonly paused: boolean;
}

/** How the standalone imitation answers; read from the page's query string, may be changed. */
interface VexaStandaloneOptions {
    /** ?vexa_lang=<language>, else from navigator.language. */
    language: VexaLanguage;
    /** ?vexa_mute=1 */
    muted: boolean;
    /** ?vexa_reward=0 makes every rewarded video end without the reward. */
    rewardEarned: boolean;
    /** ?vexa_novideo=1: rewarded requests get no answer, as a shell with no video. */
    noVideo: boolean;
    /** ?vexa_ui=0 hides the stand-in buttons and ad screens. */
    ui: boolean;
    adMs: number;
    rewardedMs: number;
}

interface VexaBridgeApi {
    /** Protocol generation of this SDK. */
    readonly protocol: 1;
    readonly LANGUAGES: readonly VexaLanguage[];
    readonly BUTTONS: readonly VexaButton[];
    readonly state: VexaBridgeState;
    readonly standalone: VexaStandaloneOptions;

    /** Whether window.vexaShell is there now. */
    isHosted(): boolean;
    /** Null when text can be sent as callback script text, else the reason it cannot. */
    callbackTextProblem(text: unknown): string | null;
    /** Messages waiting for a shell channel, as posted texts. */
    pendingMessages(): string[];
    /** Posts one message object as JSON. True when sent, false when queued. */
    post(message: { action: string; [member: string]: VexaJson }): boolean;

    /** Subscribes; returns a function that unsubscribes. */
    on<K extends keyof VexaBridgeEvents>(event: K, listener: VexaBridgeEvents[K]): () => void;
    off<K extends keyof VexaBridgeEvents>(event: K, listener: VexaBridgeEvents[K]): void;
    once<K extends keyof VexaBridgeEvents>(event: K, listener: VexaBridgeEvents[K]): () => void;

    /** {"action":"game_init","params":{"orientation":...,"gamename":...}} */
    gameInit(orientation: VexaOrientation, gamename: string): boolean;
    /** {"action":"game_ready"} */
    gameReady(): boolean;

    /**
     * {"action":"get_save_data","key":...,"callback":...}. callbackText is
     * script text the shell pastes as the second argument of
     * vexaToGameReceiveSaveData: a global function name (called with the data)
     * or a literal such as "'token'". It may not contain double quotes,
     * backslashes or control characters; false when refused.
     */
    getSaveData(key: string, callbackText: string): boolean;
    /**
     * The value saved under key, or fallback (default null) when none; a saved false reads as none.
     * Rejects with a VexaSaveUnreadableError when the shell could not read the save.
     */
    loadSave<T = VexaJson>(key: string, fallback?: T): Promise<VexaJson | T>;
    /** {"action":"set_save_data","key":...,"data":<value as JSON>}; false when value has no JSON form. */
    setSaveData(key: string, value: VexaJson): boolean;

    startSession(): boolean;
    endSession(): boolean;
    /** Levels travel as strings: {"action":"start_match","level":"3"}. */
    startMatch(level?: string | number): boolean;
    endMatch(level?: string | number): boolean;
    restartMatch(level?: string | number): boolean;

    /** {"action":"show_<name>_but"}; throws RangeError for another name. */
    showButton(name: VexaButton): boolean;
    /** {"action":"hide_<name>_but"}; throws RangeError for another name. */
    hideButton(name: VexaButton): boolean;
    /** Shows exactly these buttons and hides the others, sending only changes. */
    setButtons(names: readonly VexaButton[]): void;
    /** What this page last asked for. */
    isButtonShown(name: VexaButton): boolean;
    showExitButton(): boolean;
    hideExitButton(): boolean;
    showHelpButton(): boolean;
    hideHelpButton(): boolean;
    showRestartButton(): boolean;
    hideRestartButton(): boolean;
    showConfigButton(): boolean;
    hideConfigButton(): boolean;
    showPauseButton(): boolean;
    hidePauseButton(): boolean;

    /** {"action":"show_interlevel_ad"}; the shell sends no answer. */
    showInterlevelAd(): boolean;
    /** {"action":"show_rewarded_ad","callback":...}; same callback rules as getSaveData. */
    showRewardedAd(callbackText: string): boolean;
    /**
     * True when the reward was earned, false when the video closed without it.
     * With no video the shell never answers: null after options.timeoutMs,
     * or pending for ever without a timeout.
     */
    playRewarded(options?: { timeoutMs?: number }): Promise<boolean | null>;

    /** {"action":"openlink","link":...}; only http, https and mailto; false when refused. */
    openLink(url: string): boolean;
    /** {"action":"velmoralink"}: the shell opens the maker's web site. */
    velmoraLink(): boolean;
    /** {"action":"trace","message":...}: one line in the shell's log. */
    trace(message: string): boolean;
    /** {"action":"javascript_error","message":...}; window.onerror reports through it. */
    javascriptError(message: string): boolean;
}

interface VexaShellChannel {
    postMessage(text: string): void;
}

declare var VexaBridge: VexaBridgeApi;

interface Window {
    /** Injected by the shell before any page script; absent in a plain browser. */
    readonly vexaShell?: VexaShellChannel;
    VexaBridge: VexaBridgeApi;
    vexaToGameStartPreloader(): void;
    vexaToGameSetLanguage(language: VexaLanguage): void;
    vexaToGameStartGame(): void;
    vexaToGameMute(): void;
    vexaToGameUnmute(): void;
    vexaToGameReceiveSaveData(data: VexaJson, callback: unknown): void;
    vexaToGameReceiveSaveDataFailed(callback: unknown): void;
    vexaToGameRewardedEnded(earned: boolean, callback: unknown): void;
    vexaToGamePause(): void;
    vexaToGameResume(): void;
    vexaToGameOnClickExit(): void;
    vexaToGameOnClickHelp(): void;
    vexaToGameOnClickRestart(): void;
    vexaToGameOnClickConfig(): void;
    vexaToGameOnClickPause(): void;
}
