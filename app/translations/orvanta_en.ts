<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name></name>
    <message id="capture_silent">
        <source>No meeting audio received yet. Check that someone is speaking. If it stays silent, check the selected app and the sound server (PulseAudio / PipeWire).</source>
        <translation>No meeting audio received yet. Check that someone is speaking. If it stays silent, check the selected app and the sound server (PulseAudio / PipeWire).</translation>
    </message>
    <message id="capture_starting_slow">
        <source>System audio capture is not ready yet. Check that the sound server (PulseAudio / PipeWire) is running, or stop and start again.</source>
        <translation>System audio capture is not ready yet. Check that the sound server (PulseAudio / PipeWire) is running, or stop and start again.</translation>
    </message>
    <message id="overlay_locked">
        <source>Lock subtitle position</source>
        <translation>Lock subtitle position</translation>
    </message>
    <message id="overlay_locked_hint">
        <source>Unlock to drag the subtitles. When locked, clicks pass through to the video.</source>
        <translation>Unlock to drag the subtitles. When locked, clicks pass through to the video.</translation>
    </message>
    <message id="capture_failed">
        <source>Meeting audio capture stopped. Check the selected app and start again. If needed, check that the sound server (PulseAudio / PipeWire) is running.</source>
        <translation>Meeting audio capture stopped. Check the selected app and start again. If needed, check that the sound server (PulseAudio / PipeWire) is running.</translation>
    </message>
    <message id="app_sub">
        <source>Meeting interpreter · Linux</source>
        <translation>Meeting interpreter · Linux</translation>
    </message>
    <message id="login_title">
        <source>Sign in to Orvanta</source>
        <translation>Sign in to Orvanta</translation>
    </message>
    <message id="login_sub">
        <source>Your account and VP balance are kept on the Orvanta server.</source>
        <translation>Your account and VP balance are kept on the Orvanta server.</translation>
    </message>
    <message id="email_ph">
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message id="code_ph">
        <source>12-digit code</source>
        <translation>12-digit code</translation>
    </message>
    <message id="send_code">
        <source>Send code</source>
        <translation>Send code</translation>
    </message>
    <message id="resend_in">
        <source>Resend in %ds</source>
        <translation>Resend in %ds</translation>
    </message>
    <message id="login">
        <source>Sign in</source>
        <translation>Sign in</translation>
    </message>
    <message id="code_sent">
        <source>Code sent to %@ — valid for 5 minutes</source>
        <translation>Code sent to %@ — valid for 5 minutes</translation>
    </message>
    <message id="note_no_code">
        <source>No code? The server may send codes only to addresses its operator added. Ask the operator of your Orvanta server — they also give VP.</source>
        <translation>No code? The server may send codes only to addresses its operator added. Ask the operator of your Orvanta server — they also give VP.</translation>
    </message>
    <message id="logout">
        <source>Sign out</source>
        <translation>Sign out</translation>
    </message>
    <message id="not_logged_in">
        <source>Not signed in</source>
        <translation>Not signed in</translation>
    </message>
    <message id="lane_title">
        <source>Translation line</source>
        <translation>Translation line</translation>
    </message>
    <message id="lane_fast">
        <source>Fast Live Translation</source>
        <translation>Fast Live Translation</translation>
    </message>
    <message id="lane_fast_sub">
        <source>Low latency, quicker translations</source>
        <translation>Low latency, quicker translations</translation>
    </message>
    <message id="lane_expressive">
        <source>Expressive Voice Translation</source>
        <translation>Expressive Voice Translation</translation>
    </message>
    <message id="lane_expressive_sub">
        <source>Voice that aims to match the speaker’s gender and emotion</source>
        <translation>Voice that aims to match the speaker’s gender and emotion</translation>
    </message>
    <message id="price_per_unit">
        <source>%@ VP / %ds</source>
        <translation>%@ VP / %ds</translation>
    </message>
    <message id="promo">
        <source>Limited offer</source>
        <translation>Limited offer</translation>
    </message>
    <message id="lane_unsupported">
        <source>No %@</source>
        <translation>No %@</translation>
    </message>
    <message id="my_lang">
        <source>I speak</source>
        <translation>I speak</translation>
    </message>
    <message id="their_lang">
        <source>They speak</source>
        <translation>They speak</translation>
    </message>
    <message id="swap">
        <source>Swap</source>
        <translation>Swap</translation>
    </message>
    <message id="mode_title">
        <source>Mode</source>
        <translation>Mode</translation>
    </message>
    <message id="mode_listen">
        <source>Listen only</source>
        <translation>Listen only</translation>
    </message>
    <message id="mode_listen_sub">
        <source>Their words, translated, in your headphones. Your microphone is untouched — nobody in the meeting can tell.</source>
        <translation>Their words, translated, in your headphones. Your microphone is untouched — nobody in the meeting can tell.</translation>
    </message>
    <message id="mode_duplex">
        <source>Two-way</source>
        <translation>Two-way</translation>
    </message>
    <message id="mode_duplex_sub">
        <source>Also sends your words, translated, into the meeting. Set the microphone in Zoom / Teams / WeChat to “Orvanta Virtual Audio”.</source>
        <translation>Also sends your words, translated, into the meeting. Set the microphone in Zoom / Teams / WeChat to “Orvanta Virtual Audio”.</translation>
    </message>
    <message id="driver_missing">
        <source>The virtual microphone isn’t installed, so two-way is unavailable. Press “Create the virtual microphone” under “In your headphones”.</source>
        <translation>The virtual microphone isn’t installed, so two-way is unavailable. Press “Create the virtual microphone” under “In your headphones”.</translation>
    </message>
    <message id="source_title">
        <source>Listen to</source>
        <translation>Listen to</translation>
    </message>
    <message id="source_system">
        <source>Whole system (all audio)</source>
        <translation>Whole system (all audio)</translation>
    </message>
    <message id="refresh">
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message id="overlay">
        <source>Floating subtitles</source>
        <translation>Floating subtitles</translation>
    </message>
    <message id="listen_title">
        <source>In your headphones</source>
        <translation>In your headphones</translation>
    </message>
    <message id="translation_volume">
        <source>Translation volume</source>
        <translation>Translation volume</translation>
    </message>
    <message id="mute_original">
        <source>Mute the original, hear only the translation</source>
        <translation>Mute the original, hear only the translation</translation>
    </message>
    <message id="mute_original_sub">
        <source>The meeting’s own audio is muted while running and comes back on Stop or quit.</source>
        <translation>The meeting’s own audio is muted while running and comes back on Stop or quit.</translation>
    </message>
    <message id="save_record">
        <source>Save meeting records</source>
        <translation>Save meeting records</translation>
    </message>
    <message id="open_records">
        <source>Open records folder</source>
        <translation>Open records folder</translation>
    </message>
    <message id="record_note">
        <source>Records stay on this computer in Documents/Orvanta and are never uploaded.</source>
        <translation>Records stay on this computer in Documents/Orvanta and are never uploaded.</translation>
    </message>
    <message id="cost_est">
        <source>about %@ VP / min</source>
        <translation>about %@ VP / min</translation>
    </message>
    <message id="start_listen">
        <source>Start listening</source>
        <translation>Start listening</translation>
    </message>
    <message id="start_duplex">
        <source>Start two-way</source>
        <translation>Start two-way</translation>
    </message>
    <message id="stop">
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message id="status_idle">
        <source>Not started</source>
        <translation>Not started</translation>
    </message>
    <message id="status_starting">
        <source>Connecting…</source>
        <translation>Connecting…</translation>
    </message>
    <message id="status_live">
        <source>Translating</source>
        <translation>Translating</translation>
    </message>
    <message id="status_reconnecting">
        <source>Connection lost — reconnecting (attempt %d)…</source>
        <translation>Connection lost — reconnecting (attempt %d)…</translation>
    </message>
    <message id="status_stopped">
        <source>Stopped</source>
        <translation>Stopped</translation>
    </message>
    <message id="them">
        <source>Them</source>
        <translation>Them</translation>
    </message>
    <message id="me">
        <source>Me</source>
        <translation>Me</translation>
    </message>
    <message id="empty_conv">
        <source>Once started, both sides of the conversation appear here in both languages.</source>
        <translation>Once started, both sides of the conversation appear here in both languages.</translation>
    </message>
    <message id="headset_tip">
        <source>Use headphones — on speakers the microphone picks up the translation again.</source>
        <translation>Use headphones — on speakers the microphone picks up the translation again.</translation>
    </message>
    <message id="copy_all">
        <source>Copy all</source>
        <translation>Copy all</translation>
    </message>
    <message id="clear">
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message id="open_log">
        <source>Open log</source>
        <translation>Open log</translation>
    </message>
    <message id="restore">
        <source>Restore everything</source>
        <translation>Restore everything</translation>
    </message>
    <message id="restored">
        <source>Everything stopped: no translation, nothing taken from the meeting program or your microphone, and nothing goes into the virtual microphone.
If Zoom / WeChat still has Orvanta as its microphone, switch it back to the built-in one.</source>
        <translation>Everything stopped: no translation, nothing taken from the meeting program or your microphone, and nothing goes into the virtual microphone.
If Zoom / WeChat still has Orvanta as its microphone, switch it back to the built-in one.</translation>
    </message>
    <message id="fell_back_duplex">
        <source>Translation dropped. The meeting now hears your own voice, untranslated. Press Start to translate again.</source>
        <translation>Translation dropped. The meeting now hears your own voice, untranslated. Press Start to translate again.</translation>
    </message>
    <message id="fell_back_listen">
        <source>Translation dropped and stopped. Your microphone was never changed.</source>
        <translation>Translation dropped and stopped. Your microphone was never changed.</translation>
    </message>
    <message id="out_of_vp">
        <source>Out of VP — translation stopped. Ask the operator of your Orvanta server for more.</source>
        <translation>Out of VP — translation stopped. Ask the operator of your Orvanta server for more.</translation>
    </message>
    <message id="vp_too_low">
        <source>You need more than %d VP to start. Ask the operator of your Orvanta server for more.</source>
        <translation>You need more than %d VP to start. Ask the operator of your Orvanta server for more.</translation>
    </message>
    <message id="lane_failed">
        <source>Translation (%@) couldn't connect: %@</source>
        <translation>Translation (%@) couldn't connect: %@</translation>
    </message>
    <message id="engine_address_invalid">
        <source>Invalid engine address.</source>
        <translation>Invalid engine address.</translation>
    </message>
    <message id="engine_address_insecure">
        <source>Refusing to open the unencrypted engine address of %@: only wss:// is allowed outside this computer.</source>
        <translation>Refusing to open the unencrypted engine address of %@: only wss:// is allowed outside this computer.</translation>
    </message>
    <message id="engine_setup_timeout">
        <source>The engine did not accept the setup within %d seconds.</source>
        <translation>The engine did not accept the setup within %d seconds.</translation>
    </message>
    <message id="engine_setup_refused">
        <source>The translation engine refused the settings of this translation. Start again; if it keeps happening, choose other languages.</source>
        <translation>The translation engine refused the settings of this translation. Start again; if it keeps happening, choose other languages.</translation>
    </message>
    <message id="quit_warn_title">
        <source>They won’t hear you after quitting</source>
        <translation>They won’t hear you after quitting</translation>
    </message>
    <message id="quit_warn_body">
        <source>If Zoom, WeChat or another app still uses Orvanta as its microphone, it will get silence once this quits. Switch it back to the built-in microphone.</source>
        <translation>If Zoom, WeChat or another app still uses Orvanta as its microphone, it will get silence once this quits. Switch it back to the built-in microphone.</translation>
    </message>
    <message id="quit_anyway">
        <source>Quit anyway</source>
        <translation>Quit anyway</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="quit_app">
        <source>Quit Orvanta</source>
        <translation>Quit Orvanta</translation>
    </message>
    <message id="menu_open">
        <source>Open Orvanta</source>
        <translation>Open Orvanta</translation>
    </message>
    <message id="login_item">
        <source>Open at login</source>
        <translation>Open at login</translation>
    </message>
    <message id="ui_lang">
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message id="advanced">
        <source>Advanced</source>
        <translation>Advanced</translation>
    </message>
    <message id="mode_passthrough">
        <source>Your own voice, untranslated</source>
        <translation>Your own voice, untranslated</translation>
    </message>
    <message id="mode_tone">
        <source>A test sound for the meeting (440 Hz)</source>
        <translation>A test sound for the meeting (440 Hz)</translation>
    </message>
    <message id="mode_off">
        <source>Stopped</source>
        <translation>Stopped</translation>
    </message>
    <message id="driver_ok">
        <source>Virtual microphone installed</source>
        <translation>Virtual microphone installed</translation>
    </message>
    <message id="mic_hint">
        <source>For two-way, pick Orvanta as the meeting app’s microphone</source>
        <translation>For two-way, pick Orvanta as the meeting app’s microphone</translation>
    </message>
    <message id="err_login_expired">
        <source>Your sign-in expired. Please sign in again</source>
        <translation>Your sign-in expired. Please sign in again</translation>
    </message>
    <message id="err_login_required">
        <source>Please sign in first</source>
        <translation>Please sign in first</translation>
    </message>
    <message id="err_email_code_invalid">
        <source>That code isn’t right</source>
        <translation>That code isn’t right</translation>
    </message>
    <message id="err_email_code_expired">
        <source>The code expired. Send a new one</source>
        <translation>The code expired. Send a new one</translation>
    </message>
    <message id="err_email_code_attempts_exceeded">
        <source>Too many wrong attempts. Send a new code</source>
        <translation>Too many wrong attempts. Send a new code</translation>
    </message>
    <message id="err_email_invalid">
        <source>That email address doesn’t look right</source>
        <translation>That email address doesn’t look right</translation>
    </message>
    <message id="err_too_many_requests">
        <source>Too many requests. Try again shortly</source>
        <translation>Too many requests. Try again shortly</translation>
    </message>
    <message id="err_points_not_enough">
        <source>Not enough VP. Ask the operator of your Orvanta server for more.</source>
        <translation>Not enough VP. Ask the operator of your Orvanta server for more.</translation>
    </message>
    <message id="err_unsupported_language">
        <source>This line doesn’t support the selected language</source>
        <translation>This line doesn’t support the selected language</translation>
    </message>
    <message id="err_insecure_url">
        <source>The server address must start with https:// (plain http:// only works for this computer)</source>
        <translation>The server address must start with https:// (plain http:// only works for this computer)</translation>
    </message>
    <message id="err_server">
        <source>Something went wrong (%@). Try again shortly</source>
        <translation>Something went wrong (%@). Try again shortly</translation>
    </message>
    <message id="microphone_converter_failed">
        <source>Cannot create an audio converter for the microphone (input %@ Hz).</source>
        <translation>Cannot create an audio converter for the microphone (input %@ Hz).</translation>
    </message>
    <message id="output_converter_failed">
        <source>Cannot create an audio converter (output %@ Hz).</source>
        <translation>Cannot create an audio converter (output %@ Hz).</translation>
    </message>
    <message id="login_item_remove_failed">
        <source>Cannot remove %@</source>
        <translation>Cannot remove %@</translation>
    </message>
    <message id="login_item_create_failed">
        <source>Cannot create %@</source>
        <translation>Cannot create %@</translation>
    </message>
    <message id="program_closed_waiting">
        <source>%@ closed — waiting for it…</source>
        <translation>%@ closed — waiting for it…</translation>
    </message>
    <message id="program_gone">
        <source>%@ closed and didn’t come back within a minute, so listening stopped.</source>
        <translation>%@ closed and didn’t come back within a minute, so listening stopped.</translation>
    </message>
    <message id="translation_level">
        <source>Translation</source>
        <translation>Translation</translation>
    </message>
    <message id="original_level">
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message id="original_level_hint">
        <source>How loud you still hear the meeting itself under the translation</source>
        <translation>How loud you still hear the meeting itself under the translation</translation>
    </message>
    <message id="output_device">
        <source>Play on</source>
        <translation>Play on</translation>
    </message>
    <message id="microphone_device">
        <source>Microphone</source>
        <translation>Microphone</translation>
    </message>
    <message id="system_default">
        <source>System default</source>
        <translation>System default</translation>
    </message>
    <message id="device_fell_back">
        <source>“%@” is not available — using the system default until it is back.</source>
        <translation>“%@” is not available — using the system default until it is back.</translation>
    </message>
    <message id="create_virtual_mic">
        <source>Create the virtual microphone</source>
        <translation>Create the virtual microphone</translation>
    </message>
    <message id="creating_virtual_mic">
        <source>Creating the virtual microphone…</source>
        <translation>Creating the virtual microphone…</translation>
    </message>
    <message id="virtual_mic_create_failed">
        <source>The virtual microphone could not be created. Check that the sound server (PulseAudio / PipeWire) is running, then try again.</source>
        <translation>The virtual microphone could not be created. Check that the sound server (PulseAudio / PipeWire) is running, then try again.</translation>
    </message>
    <message id="level_meter">
        <source>Live level</source>
        <translation>Live level</translation>
    </message>
    <message id="sound_server_down">
        <source>The sound server (PulseAudio / PipeWire) isn’t answering. Check that it is running, then start again.</source>
        <translation>The sound server (PulseAudio / PipeWire) isn’t answering. Check that it is running, then start again.</translation>
    </message>
    <message id="output_none">
        <source>There are no headphones or speakers to play the translation on. Connect some, then start again.</source>
        <translation>There are no headphones or speakers to play the translation on. Connect some, then start again.</translation>
    </message>
    <message id="output_gone">
        <source>The headphones or speakers playing the translation went away. Connect them again or pick another device under “Play on”, then start again.</source>
        <translation>The headphones or speakers playing the translation went away. Connect them again or pick another device under “Play on”, then start again.</translation>
    </message>
    <message id="output_failed">
        <source>The translation can’t be played on the chosen device. Pick another device under “Play on”, then start again.</source>
        <translation>The translation can’t be played on the chosen device. Pick another device under “Play on”, then start again.</translation>
    </message>
    <message id="microphone_none">
        <source>No microphone found. Connect one, then start again.</source>
        <translation>No microphone found. Connect one, then start again.</translation>
    </message>
    <message id="microphone_gone">
        <source>The microphone went away. Connect it again or pick another one under “Microphone”, then start again.</source>
        <translation>The microphone went away. Connect it again or pick another one under “Microphone”, then start again.</translation>
    </message>
    <message id="microphone_failed">
        <source>The microphone can’t be opened. Pick another one under “Microphone”, then start again.</source>
        <translation>The microphone can’t be opened. Pick another one under “Microphone”, then start again.</translation>
    </message>
    <message id="virtual_mic_gone">
        <source>The virtual microphone was removed, so the meeting no longer hears you. Create it again with “Create the virtual microphone”, then start again.</source>
        <translation>The virtual microphone was removed, so the meeting no longer hears you. Create it again with “Create the virtual microphone”, then start again.</translation>
    </message>
    <message id="virtual_mic_failed">
        <source>Orvanta can’t play into the virtual microphone. Create it again with “Create the virtual microphone”, then start again.</source>
        <translation>Orvanta can’t play into the virtual microphone. Create it again with “Create the virtual microphone”, then start again.</translation>
    </message>
    <message id="capture_host_broken">
        <source>Orvanta’s audio capture helper can’t be started. Reinstall Orvanta, then start again.</source>
        <translation>Orvanta’s audio capture helper can’t be started. Reinstall Orvanta, then start again.</translation>
    </message>
    <message id="net_offline">
        <source>This computer isn’t connected to a network. Connect it, then try again.</source>
        <translation>This computer isn’t connected to a network. Connect it, then try again.</translation>
    </message>
    <message id="server_not_found">
        <source>Can’t find your Orvanta server’s address. Check the internet connection and the server address, then try again.</source>
        <translation>Can’t find your Orvanta server’s address. Check the internet connection and the server address, then try again.</translation>
    </message>
    <message id="server_refused">
        <source>Your Orvanta server refused the connection; it may not be running. Check the server address, or try again later.</source>
        <translation>Your Orvanta server refused the connection; it may not be running. Check the server address, or try again later.</translation>
    </message>
    <message id="server_timeout">
        <source>Your Orvanta server didn’t answer in time. Check the internet connection, then try again.</source>
        <translation>Your Orvanta server didn’t answer in time. Check the internet connection, then try again.</translation>
    </message>
    <message id="server_tls">
        <source>A secure connection to your Orvanta server couldn’t be made (its certificate wasn’t accepted). Check the server address, or ask the server’s operator.</source>
        <translation>A secure connection to your Orvanta server couldn’t be made (its certificate wasn’t accepted). Check the server address, or ask the server’s operator.</translation>
    </message>
    <message id="server_closed">
        <source>Your Orvanta server closed the connection before answering. Try again in a moment.</source>
        <translation>Your Orvanta server closed the connection before answering. Try again in a moment.</translation>
    </message>
    <message id="engine_unreachable">
        <source>Can’t connect to the translation engine. Check the internet connection, then start again.</source>
        <translation>Can’t connect to the translation engine. Check the internet connection, then start again.</translation>
    </message>
    <message id="engine_not_found">
        <source>Can’t find the translation engine’s address. Check the internet connection, then start again.</source>
        <translation>Can’t find the translation engine’s address. Check the internet connection, then start again.</translation>
    </message>
    <message id="engine_refused">
        <source>The translation engine refused the connection. If you use your own engine key, check it; otherwise start again later.</source>
        <translation>The translation engine refused the connection. If you use your own engine key, check it; otherwise start again later.</translation>
    </message>
    <message id="engine_connect_timeout">
        <source>The translation engine didn’t answer in time. Check the internet connection, then start again.</source>
        <translation>The translation engine didn’t answer in time. Check the internet connection, then start again.</translation>
    </message>
    <message id="engine_tls">
        <source>A secure connection to the translation engine couldn’t be made. Check the internet connection (a network that inspects traffic can cause this), then start again.</source>
        <translation>A secure connection to the translation engine couldn’t be made. Check the internet connection (a network that inspects traffic can cause this), then start again.</translation>
    </message>
    <message id="engine_closed">
        <source>The translation engine closed the connection. Start again; if it keeps happening, try again later.</source>
        <translation>The translation engine closed the connection. Start again; if it keeps happening, try again later.</translation>
    </message>
    <message id="engine_error">
        <source>The translation engine reported an error and stopped this translation. Start again; if it keeps happening, try again later.</source>
        <translation>The translation engine reported an error and stopped this translation. Start again; if it keeps happening, try again later.</translation>
    </message>
    <message id="err_engine_unavailable">
        <source>The translation engine isn’t available right now. Try again in a moment.</source>
        <translation>The translation engine isn’t available right now. Try again in a moment.</translation>
    </message>
    <message id="err_storage_unavailable">
        <source>Your Orvanta server can’t reach its storage right now. Try again in a moment.</source>
        <translation>Your Orvanta server can’t reach its storage right now. Try again in a moment.</translation>
    </message>
    <message id="err_server_error">
        <source>Your Orvanta server had a problem. Try again in a moment.</source>
        <translation>Your Orvanta server had a problem. Try again in a moment.</translation>
    </message>
    <message id="err_account_disabled">
        <source>This account is disabled. Ask the operator of your Orvanta server.</source>
        <translation>This account is disabled. Ask the operator of your Orvanta server.</translation>
    </message>
    <message id="err_engine_unsupported">
        <source>Your Orvanta server doesn’t offer this line. Choose the other line.</source>
        <translation>Your Orvanta server doesn’t offer this line. Choose the other line.</translation>
    </message>
    <message id="err_lane_unknown">
        <source>Your Orvanta server doesn’t offer this line. Choose the other line.</source>
        <translation>Your Orvanta server doesn’t offer this line. Choose the other line.</translation>
    </message>
    <message id="err_not_found">
        <source>This address doesn’t answer like an Orvanta server. Check the server address.</source>
        <translation>This address doesn’t answer like an Orvanta server. Check the server address.</translation>
    </message>
    <message id="server_unreachable">
        <source>Can’t reach your Orvanta server. Check the connection, then try again.</source>
        <translation>Can’t reach your Orvanta server. Check the connection, then try again.</translation>
    </message>
    <message id="retry">
        <source>Try again</source>
        <translation>Try again</translation>
    </message>
    <message id="translation_stopped">
        <source>Translation stopped.</source>
        <translation>Translation stopped.</translation>
    </message>
    <message id="driver_missing_short">
        <source>Virtual microphone not installed</source>
        <translation>Virtual microphone not installed</translation>
    </message>
    <message id="copied">
        <source>Copied</source>
        <translation>Copied</translation>
    </message>
    <message id="way_own_key">
        <source>Use my own API key (Google, Alibaba or OpenAI)</source>
        <translation>Use my own API key (Google, Alibaba or OpenAI)</translation>
    </message>
    <message id="way_server">
        <source>Sign in to an Orvanta server</source>
        <translation>Sign in to an Orvanta server</translation>
    </message>
    <message id="own_key_intro">
        <source>Paste one or more API keys: Gemini, DashScope, OpenAI. The key stays on this computer, in the keyring; for each meeting Orvanta asks the provider for a temporary pass made from it, so the key itself never travels with the audio.</source>
        <translation>Paste one or more API keys: Gemini, DashScope, OpenAI. The key stays on this computer, in the keyring; for each meeting Orvanta asks the provider for a temporary pass made from it, so the key itself never travels with the audio.</translation>
    </message>
    <message id="own_key_gemini">
        <source>Gemini API key</source>
        <translation>Gemini API key</translation>
    </message>
    <message id="own_key_dashscope">
        <source>DashScope API key</source>
        <translation>DashScope API key</translation>
    </message>
    <message id="own_key_region">
        <source>Where your DashScope key was made</source>
        <translation>Where your DashScope key was made</translation>
    </message>
    <message id="region_intl">
        <source>International (Singapore)</source>
        <translation>International (Singapore)</translation>
    </message>
    <message id="region_cn">
        <source>Mainland China (Beijing)</source>
        <translation>Mainland China (Beijing)</translation>
    </message>
    <message id="own_key_limit">
        <source>Monthly limit in minutes</source>
        <translation>Monthly limit in minutes</translation>
    </message>
    <message id="own_key_test">
        <source>Test key</source>
        <translation>Test key</translation>
    </message>
    <message id="own_key_save">
        <source>Save and continue</source>
        <translation>Save and continue</translation>
    </message>
    <message id="own_key_forget">
        <source>Forget my key</source>
        <translation>Forget my key</translation>
    </message>
    <message id="own_key_testing">
        <source>Testing the key with the provider…</source>
        <translation>Testing the key with the provider…</translation>
    </message>
    <message id="own_key_works">
        <source>The key works.</source>
        <translation>The key works.</translation>
    </message>
    <message id="own_key_missing">
        <source>Paste at least one key.</source>
        <translation>Paste at least one key.</translation>
    </message>
    <message id="own_key_invalid">
        <source>The provider refused this key. Check that you copied the whole key, and for DashScope that it was made in the region you chose.</source>
        <translation>The provider refused this key. Check that you copied the whole key, and for DashScope that it was made in the region you chose.</translation>
    </message>
    <message id="own_key_model">
        <source>This key cannot use the translation model. Enable the model for your key in the provider's console, or use another key.</source>
        <translation>This key cannot use the translation model. Enable the model for your key in the provider's console, or use another key.</translation>
    </message>
    <message id="own_key_no_temporary">
        <source>This DashScope region gives no temporary keys, which Orvanta needs. Choose the other region, with a key made there.</source>
        <translation>This DashScope region gives no temporary keys, which Orvanta needs. Choose the other region, with a key made there.</translation>
    </message>
    <message id="own_key_unreachable">
        <source>Cannot reach the provider. Check this computer's internet connection and try again.</source>
        <translation>Cannot reach the provider. Check this computer's internet connection and try again.</translation>
    </message>
    <message id="own_key_refused">
        <source>The provider did not accept the engine connection. Try again in a moment; if it persists, test the key again.</source>
        <translation>The provider did not accept the engine connection. Try again in a moment; if it persists, test the key again.</translation>
    </message>
    <message id="own_key_this_run">
        <source>No keyring (Secret Service) is available, so the key is kept for this run only. Start a keyring to keep it.</source>
        <translation>No keyring (Secret Service) is available, so the key is kept for this run only. Start a keyring to keep it.</translation>
    </message>
    <message id="own_key_forgotten">
        <source>Your key was removed from this computer.</source>
        <translation>Your key was removed from this computer.</translation>
    </message>
    <message id="server_address">
        <source>Server address</source>
        <translation>Server address</translation>
    </message>
    <message id="server_address_invalid">
        <source>Use an https:// address (plain http:// only for this computer).</source>
        <translation>Use an https:// address (plain http:// only for this computer).</translation>
    </message>
    <message id="usage_today_month">
        <source>Today %@ · month %@</source>
        <translation>Today %@ · month %@</translation>
    </message>
    <message id="err_usage_limit_reached">
        <source>This month's translation limit is reached, so translation stopped. To raise or remove it, change “Monthly limit in minutes” under General, at the bottom of the settings on the left.</source>
        <translation>This month's translation limit is reached, so translation stopped. To raise or remove it, change “Monthly limit in minutes” under General, at the bottom of the settings on the left.</translation>
    </message>
    <message id="usage_minutes_of_limit">
        <source>%@/%d min</source>
        <translation>%@/%d min</translation>
    </message>
    <message id="lane_needs_key">
        <source>Add your %@ API key to use this line.</source>
        <translation>Add your %@ API key to use this line.</translation>
    </message>
    <message id="meetings">
        <source>Meetings</source>
        <translation>Meetings</translation>
    </message>
    <message id="meetings_menu">
        <source>Meetings…</source>
        <translation>Meetings…</translation>
    </message>
    <message id="meetings_back">
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message id="meetings_none">
        <source>No saved meetings yet.</source>
        <translation>No saved meetings yet.</translation>
    </message>
    <message id="meetings_pick">
        <source>Choose a meeting to read it.</source>
        <translation>Choose a meeting to read it.</translation>
    </message>
    <message id="meetings_turns">
        <source>%d turns</source>
        <translation>%d turns</translation>
    </message>
    <message id="meetings_search">
        <source>Search this meeting</source>
        <translation>Search this meeting</translation>
    </message>
    <message id="meetings_rename">
        <source>Rename…</source>
        <translation>Rename…</translation>
    </message>
    <message id="meetings_rename_prompt">
        <source>New name for this meeting:</source>
        <translation>New name for this meeting:</translation>
    </message>
    <message id="meetings_rename_failed">
        <source>This name cannot be used, or another meeting already has it.</source>
        <translation>This name cannot be used, or another meeting already has it.</translation>
    </message>
    <message id="meetings_delete">
        <source>Move to Trash</source>
        <translation>Move to Trash</translation>
    </message>
    <message id="meetings_delete_ask">
        <source>Move “%@” to the trash?</source>
        <translation>Move “%@” to the trash?</translation>
    </message>
    <message id="meetings_delete_failed">
        <source>The meeting could not be moved to the trash.</source>
        <translation>The meeting could not be moved to the trash.</translation>
    </message>
    <message id="meetings_reveal">
        <source>Show in Folder</source>
        <translation>Show in Folder</translation>
    </message>
    <message id="meetings_export">
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message id="export_srt">
        <source>Subtitles (SRT)</source>
        <translation>Subtitles (SRT)</translation>
    </message>
    <message id="export_vtt">
        <source>Subtitles (WebVTT)</source>
        <translation>Subtitles (WebVTT)</translation>
    </message>
    <message id="export_md">
        <source>Markdown</source>
        <translation>Markdown</translation>
    </message>
    <message id="export_txt">
        <source>Plain text</source>
        <translation>Plain text</translation>
    </message>
    <message id="track_translation">
        <source>Translation</source>
        <translation>Translation</translation>
    </message>
    <message id="track_source">
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message id="track_both">
        <source>Both (two files)</source>
        <translation>Both (two files)</translation>
    </message>
    <message id="export_failed">
        <source>The export could not be written: %@</source>
        <translation>The export could not be written: %@</translation>
    </message>
    <message id="meetings_recording">
        <source>This meeting is still being recorded: stop translating to rename it or move it to the trash.</source>
        <translation>This meeting is still being recorded: stop translating to rename it or move it to the trash.</translation>
    </message>
    <message id="speaker_label">
        <source>Speaker %@</source>
        <translation>Speaker %@</translation>
    </message>
    <message id="source_with_pid">
        <source>%@ (process %@)</source>
        <translation>%@ (process %@)</translation>
    </message>
    <message id="source_ended">
        <source>%@ (ended)</source>
        <translation>%@ (ended)</translation>
    </message>
    <message id="source_unnamed">
        <source>The chosen program</source>
        <translation>The chosen program</translation>
    </message>
    <message id="source_ended_refused">
        <source>%@ has ended. Open it again, or choose another entry in “Listen to”.</source>
        <translation>%@ has ended. Open it again, or choose another entry in “Listen to”.</translation>
    </message>
    <message id="language_name_zh">
        <source>Chinese (Simplified)</source>
        <translation>Chinese (Simplified)</translation>
    </message>
    <message id="language_name_zh_tw">
        <source>Chinese (Traditional)</source>
        <translation>Chinese (Traditional)</translation>
    </message>
    <message id="language_name_ja">
        <source>Japanese</source>
        <translation>Japanese</translation>
    </message>
    <message id="language_name_en">
        <source>English</source>
        <translation>English</translation>
    </message>
    <message id="language_name_ko">
        <source>Korean</source>
        <translation>Korean</translation>
    </message>
    <message id="language_name_vi">
        <source>Vietnamese</source>
        <translation>Vietnamese</translation>
    </message>
    <message id="language_name_ne">
        <source>Nepali</source>
        <translation>Nepali</translation>
    </message>
    <message id="language_name_si">
        <source>Sinhala</source>
        <translation>Sinhala</translation>
    </message>
    <message id="language_name_id">
        <source>Indonesian</source>
        <translation>Indonesian</translation>
    </message>
    <message id="language_name_ur">
        <source>Urdu</source>
        <translation>Urdu</translation>
    </message>
    <message id="language_name_hi">
        <source>Hindi</source>
        <translation>Hindi</translation>
    </message>
    <message id="language_name_th">
        <source>Thai</source>
        <translation>Thai</translation>
    </message>
    <message id="language_name_fr">
        <source>French</source>
        <translation>French</translation>
    </message>
    <message id="language_name_es">
        <source>Spanish</source>
        <translation>Spanish</translation>
    </message>
    <message id="language_name_de">
        <source>German</source>
        <translation>German</translation>
    </message>
    <message id="language_name_it">
        <source>Italian</source>
        <translation>Italian</translation>
    </message>
    <message id="language_name_pt">
        <source>Portuguese</source>
        <translation>Portuguese</translation>
    </message>
    <message id="language_name_ru">
        <source>Russian</source>
        <translation>Russian</translation>
    </message>
    <message id="language_name_tr">
        <source>Turkish</source>
        <translation>Turkish</translation>
    </message>
    <message id="language_choose">
        <source>Choose…</source>
        <translation>Choose…</translation>
    </message>
    <message id="language_choose_theirs">
        <source>Choose the language they speak under “They speak”, then start.</source>
        <translation>Choose the language they speak under “They speak”, then start.</translation>
    </message>
    <message id="usage_over_limit">
        <source>%@ · limit reached</source>
        <translation>%@ · limit reached</translation>
    </message>
    <message id="usage_limit_refused">
        <source>This month's limit of %d min is used up, so translation didn't start. To raise or remove it, change “Monthly limit in minutes” under General, at the bottom of the settings on the left.</source>
        <translation>This month's limit of %d min is used up, so translation didn't start. To raise or remove it, change “Monthly limit in minutes” under General, at the bottom of the settings on the left.</translation>
    </message>
    <message id="listening_device">
        <source>Headphones or speakers</source>
        <translation>Headphones or speakers</translation>
    </message>
    <message id="listening_headphones">
        <source>Headphones</source>
        <translation>Headphones</translation>
    </message>
    <message id="listening_speakers">
        <source>Speakers</source>
        <translation>Speakers</translation>
    </message>
    <message id="listening_headphones_hint">
        <source>Headphones: your microphone goes to the translation as it is.</source>
        <translation>Headphones: your microphone goes to the translation as it is.</translation>
    </message>
    <message id="listening_speakers_hint">
        <source>Speakers: the echo of the meeting and of the translation is taken out of your microphone before it is translated.</source>
        <translation>Speakers: the echo of the meeting and of the translation is taken out of your microphone before it is translated.</translation>
    </message>
    <message id="echo_canceller_failed">
        <source>The echo canceller could not start. Choose Headphones, or start again.</source>
        <translation>The echo canceller could not start. Choose Headphones, or start again.</translation>
    </message>
    <message id="glossary_button">
        <source>Glossary…</source>
        <translation>Glossary…</translation>
    </message>
    <message id="glossary_title">
        <source>Glossary</source>
        <translation>Glossary</translation>
    </message>
    <message id="glossary_intro">
        <source>Terms and the fixed translation the interpreter uses for them, for each language pair.</source>
        <translation>Terms and the fixed translation the interpreter uses for them, for each language pair.</translation>
    </message>
    <message id="glossary_pair">
        <source>From %@ into %@</source>
        <translation>From %@ into %@</translation>
    </message>
    <message id="glossary_term">
        <source>Term</source>
        <translation>Term</translation>
    </message>
    <message id="glossary_translation">
        <source>Fixed translation</source>
        <translation>Fixed translation</translation>
    </message>
    <message id="glossary_add">
        <source>Add term</source>
        <translation>Add term</translation>
    </message>
    <message id="glossary_remove">
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message id="glossary_save">
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message id="glossary_team">
        <source>Your team’s glossary adds %d terms for this pair.</source>
        <translation>Your team’s glossary adds %d terms for this pair.</translation>
    </message>
    <message id="glossary_sent">
        <source>The translation engine gets these terms with every session.</source>
        <translation>The translation engine gets these terms with every session.</translation>
    </message>
    <message id="glossary_text_only">
        <source>This line’s model takes no glossary: the spoken translation may differ, but subtitles, the transcript and records use these spellings.</source>
        <translation>This line’s model takes no glossary: the spoken translation may differ, but subtitles, the transcript and records use these spellings.</translation>
    </message>
    <message id="err_glossary_invalid">
        <source>Each glossary term needs a translation, on one line, and no term twice.</source>
        <translation>Each glossary term needs a translation, on one line, and no term twice.</translation>
    </message>
    <message id="err_glossary_too_many">
        <source>A glossary holds at most 100 terms per language pair, your team’s included.</source>
        <translation>A glossary holds at most 100 terms per language pair, your team’s included.</translation>
    </message>
    <message id="err_glossary_too_long">
        <source>A glossary term or translation is at most 80 characters long.</source>
        <translation>A glossary term or translation is at most 80 characters long.</translation>
    </message>
    <message id="two_way_retrying">
        <source>Translation dropped. Until it is back, the meeting hears your own voice, untranslated. Orvanta keeps reconnecting; press Start to try now.</source>
        <translation>Translation dropped. Until it is back, the meeting hears your own voice, untranslated. Orvanta keeps reconnecting; press Start to try now.</translation>
    </message>
    <message id="two_way_waits_for_virtual_mic">
        <source>Two-way stopped: the virtual microphone went away (the sound server restarted?). It starts again by itself when the virtual microphone is back; if it doesn’t come back, create it again with “Create the virtual microphone”.</source>
        <translation>Two-way stopped: the virtual microphone went away (the sound server restarted?). It starts again by itself when the virtual microphone is back; if it doesn’t come back, create it again with “Create the virtual microphone”.</translation>
    </message>
    <message id="own_key_no_limit">
        <source>No limit</source>
        <translation>No limit</translation>
    </message>
    <message id="own_key_where">
        <source>Where do I get a key?</source>
        <translation>Where do I get a key?</translation>
    </message>
    <message id="restore_tip">
        <source>Stops translating, stops taking sound from the meeting program and your microphone, and sends nothing into the virtual microphone.</source>
        <translation>Stops translating, stops taking sound from the meeting program and your microphone, and sends nothing into the virtual microphone.</translation>
    </message>
    <message id="vp_explained">
        <source>VP are the points your Orvanta account pays translation time with: this much for every %d s translated.</source>
        <translation>VP are the points your Orvanta account pays translation time with: this much for every %d s translated.</translation>
    </message>
    <message id="promo_explained">
        <source>A lower price for a limited time; the struck-out price is the usual one.</source>
        <translation>A lower price for a limited time; the struck-out price is the usual one.</translation>
    </message>
    <message id="lane_model_explained">
        <source>The provider's model this line uses; your key's provider bills the time.</source>
        <translation>The provider's model this line uses; your key's provider bills the time.</translation>
    </message>
    <message id="general_title">
        <source>General</source>
        <translation>General</translation>
    </message>
    <message id="help_about">
        <source>Help and about</source>
        <translation>Help and about</translation>
    </message>
    <message id="about_version">
        <source>Version %@</source>
        <translation>Version %@</translation>
    </message>
    <message id="about_guide">
        <source>Read the guide (README)</source>
        <translation>Read the guide (README)</translation>
    </message>
    <message id="about_log">
        <source>The event log is kept in this folder:</source>
        <translation>The event log is kept in this folder:</translation>
    </message>
    <message id="closed_to_tray">
        <source>Orvanta is still running in the tray.</source>
        <translation>Orvanta is still running in the tray.</translation>
    </message>
    <message id="closed_to_tray_sub">
        <source>Closing the window does not stop a translation. Click the tray icon to open the window again. To quit, choose “Quit Orvanta” in the tray menu, or press Ctrl+Q in the window.</source>
        <translation>Closing the window does not stop a translation. Click the tray icon to open the window again. To quit, choose “Quit Orvanta” in the tray menu, or press Ctrl+Q in the window.</translation>
    </message>
    <message id="folder_not_opened">
        <source>No file manager could open the folder. It is here:</source>
        <translation>No file manager could open the folder. It is here:</translation>
    </message>
    <message id="copy_path">
        <source>Copy path</source>
        <translation>Copy path</translation>
    </message>
    <message id="virtual_mic_kept">
        <source>“Orvanta Virtual Audio” comes back at every login: creating it added it to your sound server's settings (%@).</source>
        <translation>“Orvanta Virtual Audio” comes back at every login: creating it added it to your sound server's settings (%@).</translation>
    </message>
    <message id="virtual_mic_remove">
        <source>Remove the virtual microphone</source>
        <translation>Remove the virtual microphone</translation>
    </message>
    <message id="virtual_mic_remove_failed">
        <source>The virtual microphone could not be removed. The event log (Help and about) says why.</source>
        <translation>The virtual microphone could not be removed. The event log (Help and about) says why.</translation>
    </message>
    <message id="create_virtual_mic_tip">
        <source>Adds “Orvanta Virtual Audio” to your sound server, and to its settings so it is there after every login. General, below, can remove it again.</source>
        <translation>Adds “Orvanta Virtual Audio” to your sound server, and to its settings so it is there after every login. General, below, can remove it again.</translation>
    </message>
    <message id="lane_openai">
        <source>Adaptive Voice Translation</source>
        <translation>Adaptive Voice Translation</translation>
    </message>
    <message id="lane_openai_sub">
        <source>Follows the speaker’s tone and detects the spoken language by itself</source>
        <translation>Follows the speaker’s tone and detects the spoken language by itself</translation>
    </message>
    <message id="own_key_openai">
        <source>OpenAI API key</source>
        <translation>OpenAI API key</translation>
    </message>
    <message id="own_key_region_refused">
        <source>The provider does not offer its service in your country or region. Use the key of another line instead.</source>
        <translation>The provider does not offer its service in your country or region. Use the key of another line instead.</translation>
    </message>
    <message id="own_key_rate_limited">
        <source>The provider is limiting requests for this key right now. Wait a minute, then test again.</source>
        <translation>The provider is limiting requests for this key right now. Wait a minute, then test again.</translation>
    </message>
    <message id="own_key_no_credit">
        <source>This key’s account has no credit left or has reached its spending limit. Add credit in the provider’s billing settings, or use another key.</source>
        <translation>This key’s account has no credit left or has reached its spending limit. Add credit in the provider’s billing settings, or use another key.</translation>
    </message>
    <message id="own_key_voice">
        <source>Translation voice (%1)</source>
        <translation>Translation voice (%1)</translation>
    </message>
    <message id="voice_default">
        <source>Default</source>
        <translation>Default</translation>
    </message>
</context>
</TS>
