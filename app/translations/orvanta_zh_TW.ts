<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="en">
<context>
    <name></name>
    <message id="capture_silent">
        <source>No meeting audio received yet. Check that someone is speaking. If it stays silent, check the selected app and the sound server (PulseAudio / PipeWire).</source>
        <translation>尚未收到會議音訊。請確認有人在說話。如果一直沒有聲音，請檢查所選的應用程式和音訊伺服器（PulseAudio / PipeWire）。</translation>
    </message>
    <message id="capture_starting_slow">
        <source>System audio capture is not ready yet. Check that the sound server (PulseAudio / PipeWire) is running, or stop and start again.</source>
        <translation>系統音訊擷取尚未就緒。請確認音訊伺服器（PulseAudio / PipeWire）正在執行，或停止後重新開始。</translation>
    </message>
    <message id="overlay_locked">
        <source>Lock subtitle position</source>
        <translation>鎖定字幕位置</translation>
    </message>
    <message id="overlay_locked_hint">
        <source>Unlock to drag the subtitles. When locked, clicks pass through to the video.</source>
        <translation>解鎖後可拖曳字幕。鎖定時，點擊會穿透到下方的視訊。</translation>
    </message>
    <message id="capture_failed">
        <source>Meeting audio capture stopped. Check the selected app and start again. If needed, check that the sound server (PulseAudio / PipeWire) is running.</source>
        <translation>會議音訊擷取已停止。請檢查所選的應用程式後重新開始。如有需要，請確認音訊伺服器（PulseAudio / PipeWire）正在執行。</translation>
    </message>
    <message id="app_sub">
        <source>Meeting interpreter · Linux</source>
        <translation>會議同步口譯 · Linux</translation>
    </message>
    <message id="login_title">
        <source>Sign in to Orvanta</source>
        <translation>登入 Orvanta</translation>
    </message>
    <message id="login_sub">
        <source>Your account and VP balance are kept on the Orvanta server.</source>
        <translation>你的帳號和 VP 餘額保存在 Orvanta 伺服器上。</translation>
    </message>
    <message id="email_ph">
        <source>Email</source>
        <translation>電子郵件</translation>
    </message>
    <message id="code_ph">
        <source>12-digit code</source>
        <translation>12 位數驗證碼</translation>
    </message>
    <message id="send_code">
        <source>Send code</source>
        <translation>傳送驗證碼</translation>
    </message>
    <message id="resend_in">
        <source>Resend in %ds</source>
        <translation>%d 秒後重傳</translation>
    </message>
    <message id="login">
        <source>Sign in</source>
        <translation>登入</translation>
    </message>
    <message id="code_sent">
        <source>Code sent to %@ — valid for 5 minutes</source>
        <translation>驗證碼已傳送至 %@，5 分鐘內有效</translation>
    </message>
    <message id="note_no_code">
        <source>No code? The server may send codes only to addresses its operator added. Ask the operator of your Orvanta server — they also give VP.</source>
        <translation>收不到驗證碼？伺服器可能只向管理員加入過的電子郵件傳送驗證碼。請聯絡你的 Orvanta 伺服器管理員，VP 也由其發放。</translation>
    </message>
    <message id="logout">
        <source>Sign out</source>
        <translation>登出</translation>
    </message>
    <message id="not_logged_in">
        <source>Not signed in</source>
        <translation>未登入</translation>
    </message>
    <message id="lane_title">
        <source>Translation line</source>
        <translation>翻譯線路</translation>
    </message>
    <message id="lane_fast">
        <source>Fast Live Translation</source>
        <translation>極速同步口譯</translation>
    </message>
    <message id="lane_fast_sub">
        <source>Low latency, quicker translations</source>
        <translation>低延遲，翻譯更快</translation>
    </message>
    <message id="lane_expressive">
        <source>Expressive Voice Translation</source>
        <translation>情感語音翻譯</translation>
    </message>
    <message id="lane_expressive_sub">
        <source>Voice that aims to match the speaker’s gender and emotion</source>
        <translation>聲音盡量貼近說話者的性別與情緒</translation>
    </message>
    <message id="price_per_unit">
        <source>%@ VP / %ds</source>
        <translation>%@ VP / %d 秒</translation>
    </message>
    <message id="promo">
        <source>Limited offer</source>
        <translation>限時優惠</translation>
    </message>
    <message id="lane_unsupported">
        <source>No %@</source>
        <translation>不支援 %@</translation>
    </message>
    <message id="my_lang">
        <source>I speak</source>
        <translation>我說</translation>
    </message>
    <message id="their_lang">
        <source>They speak</source>
        <translation>對方說</translation>
    </message>
    <message id="swap">
        <source>Swap</source>
        <translation>互換</translation>
    </message>
    <message id="mode_title">
        <source>Mode</source>
        <translation>模式</translation>
    </message>
    <message id="mode_listen">
        <source>Listen only</source>
        <translation>僅收聽</translation>
    </message>
    <message id="mode_listen_sub">
        <source>Their words, translated, in your headphones. Your microphone is untouched — nobody in the meeting can tell.</source>
        <translation>對方的話翻譯後在你的耳機裡播放。你的麥克風不受影響——會議中沒有人會察覺。</translation>
    </message>
    <message id="mode_duplex">
        <source>Two-way</source>
        <translation>雙向</translation>
    </message>
    <message id="mode_duplex_sub">
        <source>Also sends your words, translated, into the meeting. Set the microphone in Zoom / Teams / WeChat to “Orvanta Virtual Audio”.</source>
        <translation>同時把你的話翻譯後傳送到會議中。請在 Zoom / Teams / WeChat 中將麥克風設為「Orvanta Virtual Audio」。</translation>
    </message>
    <message id="driver_missing">
        <source>The virtual microphone isn’t installed, so two-way is unavailable. Press “Create the virtual microphone” under “In your headphones”.</source>
        <translation>虛擬麥克風未安裝，無法使用雙向模式。請按「耳機中」下方的「建立虛擬麥克風」。</translation>
    </message>
    <message id="source_title">
        <source>Listen to</source>
        <translation>收聽來源</translation>
    </message>
    <message id="source_system">
        <source>Whole system (all audio)</source>
        <translation>整個系統（全部音訊）</translation>
    </message>
    <message id="refresh">
        <source>Refresh</source>
        <translation>重新整理</translation>
    </message>
    <message id="overlay">
        <source>Floating subtitles</source>
        <translation>浮動字幕</translation>
    </message>
    <message id="listen_title">
        <source>In your headphones</source>
        <translation>耳機中</translation>
    </message>
    <message id="translation_volume">
        <source>Translation volume</source>
        <translation>翻譯音量</translation>
    </message>
    <message id="mute_original">
        <source>Mute the original, hear only the translation</source>
        <translation>將原音靜音，只聽翻譯</translation>
    </message>
    <message id="mute_original_sub">
        <source>The meeting’s own audio is muted while running and comes back on Stop or quit.</source>
        <translation>執行期間會議原音會被靜音，停止或結束後恢復。</translation>
    </message>
    <message id="save_record">
        <source>Save meeting records</source>
        <translation>儲存會議紀錄</translation>
    </message>
    <message id="open_records">
        <source>Open records folder</source>
        <translation>開啟紀錄資料夾</translation>
    </message>
    <message id="record_note">
        <source>Records stay on this computer in Documents/Orvanta and are never uploaded.</source>
        <translation>紀錄只儲存在這台電腦的 Documents/Orvanta 中，絕不會上傳。</translation>
    </message>
    <message id="cost_est">
        <source>about %@ VP / min</source>
        <translation>約 %@ VP / 分鐘</translation>
    </message>
    <message id="start_listen">
        <source>Start listening</source>
        <translation>開始收聽</translation>
    </message>
    <message id="start_duplex">
        <source>Start two-way</source>
        <translation>開始雙向</translation>
    </message>
    <message id="stop">
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message id="status_idle">
        <source>Not started</source>
        <translation>未開始</translation>
    </message>
    <message id="status_starting">
        <source>Connecting…</source>
        <translation>正在連線…</translation>
    </message>
    <message id="status_live">
        <source>Translating</source>
        <translation>翻譯中</translation>
    </message>
    <message id="status_reconnecting">
        <source>Connection lost — reconnecting (attempt %d)…</source>
        <translation>連線中斷，正在重新連線（第 %d 次）…</translation>
    </message>
    <message id="status_stopped">
        <source>Stopped</source>
        <translation>已停止</translation>
    </message>
    <message id="them">
        <source>Them</source>
        <translation>對方</translation>
    </message>
    <message id="me">
        <source>Me</source>
        <translation>我</translation>
    </message>
    <message id="empty_conv">
        <source>Once started, both sides of the conversation appear here in both languages.</source>
        <translation>開始後，雙方的對話會以兩種語言顯示在這裡。</translation>
    </message>
    <message id="headset_tip">
        <source>Use headphones — on speakers the microphone picks up the translation again.</source>
        <translation>請使用耳機——使用喇叭時，麥克風會再次收到翻譯的聲音。</translation>
    </message>
    <message id="copy_all">
        <source>Copy all</source>
        <translation>全部複製</translation>
    </message>
    <message id="clear">
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message id="open_log">
        <source>Open log</source>
        <translation>開啟記錄檔</translation>
    </message>
    <message id="restore">
        <source>Restore everything</source>
        <translation>全部還原</translation>
    </message>
    <message id="restored">
        <source>Everything stopped: no translation, nothing taken from the meeting program or your microphone, and nothing goes into the virtual microphone.
If Zoom / WeChat still has Orvanta as its microphone, switch it back to the built-in one.</source>
        <translation>已全部停止：不再翻譯，不再從會議程式或你的麥克風取聲音，也不再向虛擬麥克風送任何聲音。
如果 Zoom / WeChat 仍使用 Orvanta 作為麥克風，請切換回內建麥克風。</translation>
    </message>
    <message id="fell_back_duplex">
        <source>Translation dropped. The meeting now hears your own voice, untranslated. Press Start to translate again.</source>
        <translation>翻譯中斷。會議中的人現在聽到的是你未經翻譯的原聲。按「開始」可重新翻譯。</translation>
    </message>
    <message id="fell_back_listen">
        <source>Translation dropped and stopped. Your microphone was never changed.</source>
        <translation>翻譯中斷並已停止。你的麥克風始終未被更改。</translation>
    </message>
    <message id="out_of_vp">
        <source>Out of VP — translation stopped. Ask the operator of your Orvanta server for more.</source>
        <translation>VP 已用完——翻譯已停止。請向你的 Orvanta 伺服器管理員申請更多 VP。</translation>
    </message>
    <message id="vp_too_low">
        <source>You need more than %d VP to start. Ask the operator of your Orvanta server for more.</source>
        <translation>需要超過 %d VP 才能開始。請向你的 Orvanta 伺服器管理員申請更多 VP。</translation>
    </message>
    <message id="lane_failed">
        <source>Translation (%@) couldn't connect: %@</source>
        <translation>翻譯（%@）無法連線：%@</translation>
    </message>
    <message id="engine_address_invalid">
        <source>Invalid engine address.</source>
        <translation>引擎位址無效。</translation>
    </message>
    <message id="engine_address_insecure">
        <source>Refusing to open the unencrypted engine address of %@: only wss:// is allowed outside this computer.</source>
        <translation>拒絕開啟 %@ 的未加密引擎位址：本機以外只允許 wss://。</translation>
    </message>
    <message id="engine_setup_timeout">
        <source>The engine did not accept the setup within %d seconds.</source>
        <translation>引擎未在 %d 秒內接受設定。</translation>
    </message>
    <message id="engine_setup_refused">
        <source>The translation engine refused the settings of this translation. Start again; if it keeps happening, choose other languages.</source>
        <translation>翻譯引擎拒絕了本次翻譯的設定。請重新開始；如果反覆發生，請選擇其他語言。</translation>
    </message>
    <message id="quit_warn_title">
        <source>They won’t hear you after quitting</source>
        <translation>結束後對方將聽不到你</translation>
    </message>
    <message id="quit_warn_body">
        <source>If Zoom, WeChat or another app still uses Orvanta as its microphone, it will get silence once this quits. Switch it back to the built-in microphone.</source>
        <translation>如果 Zoom、WeChat 或其他應用程式仍使用 Orvanta 作為麥克風，結束後它只會收到靜音。請切換回內建麥克風。</translation>
    </message>
    <message id="quit_anyway">
        <source>Quit anyway</source>
        <translation>仍要結束</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message id="quit_app">
        <source>Quit Orvanta</source>
        <translation>結束 Orvanta</translation>
    </message>
    <message id="menu_open">
        <source>Open Orvanta</source>
        <translation>開啟 Orvanta</translation>
    </message>
    <message id="login_item">
        <source>Open at login</source>
        <translation>登入系統時自動開啟</translation>
    </message>
    <message id="ui_lang">
        <source>Language</source>
        <translation>語言</translation>
    </message>
    <message id="advanced">
        <source>Advanced</source>
        <translation>進階</translation>
    </message>
    <message id="mode_passthrough">
        <source>Your own voice, untranslated</source>
        <translation>你的原聲，不翻譯</translation>
    </message>
    <message id="mode_tone">
        <source>A test sound for the meeting (440 Hz)</source>
        <translation>給會議的測試音（440 Hz）</translation>
    </message>
    <message id="mode_off">
        <source>Stopped</source>
        <translation>已停止</translation>
    </message>
    <message id="driver_ok">
        <source>Virtual microphone installed</source>
        <translation>虛擬麥克風已安裝</translation>
    </message>
    <message id="mic_hint">
        <source>For two-way, pick Orvanta as the meeting app’s microphone</source>
        <translation>使用雙向模式時，請在會議應用程式中選擇 Orvanta 作為麥克風</translation>
    </message>
    <message id="err_login_expired">
        <source>Your sign-in expired. Please sign in again</source>
        <translation>登入已過期，請重新登入</translation>
    </message>
    <message id="err_login_required">
        <source>Please sign in first</source>
        <translation>請先登入</translation>
    </message>
    <message id="err_email_code_invalid">
        <source>That code isn’t right</source>
        <translation>驗證碼不正確</translation>
    </message>
    <message id="err_email_code_expired">
        <source>The code expired. Send a new one</source>
        <translation>驗證碼已過期，請重新傳送</translation>
    </message>
    <message id="err_email_code_attempts_exceeded">
        <source>Too many wrong attempts. Send a new code</source>
        <translation>錯誤次數過多，請重新傳送驗證碼</translation>
    </message>
    <message id="err_email_invalid">
        <source>That email address doesn’t look right</source>
        <translation>電子郵件地址格式不正確</translation>
    </message>
    <message id="err_too_many_requests">
        <source>Too many requests. Try again shortly</source>
        <translation>請求過於頻繁，請稍後再試</translation>
    </message>
    <message id="err_points_not_enough">
        <source>Not enough VP. Ask the operator of your Orvanta server for more.</source>
        <translation>VP 不足。請向你的 Orvanta 伺服器管理員申請更多 VP。</translation>
    </message>
    <message id="err_unsupported_language">
        <source>This line doesn’t support the selected language</source>
        <translation>此線路不支援所選語言</translation>
    </message>
    <message id="err_insecure_url">
        <source>The server address must start with https:// (plain http:// only works for this computer)</source>
        <translation>伺服器位址必須以 https:// 開頭（http:// 僅可用於本機）</translation>
    </message>
    <message id="err_server">
        <source>Something went wrong (%@). Try again shortly</source>
        <translation>發生錯誤（%@），請稍後再試</translation>
    </message>
    <message id="microphone_converter_failed">
        <source>Cannot create an audio converter for the microphone (input %@ Hz).</source>
        <translation>無法為麥克風建立音訊轉換器（輸入 %@ Hz）。</translation>
    </message>
    <message id="output_converter_failed">
        <source>Cannot create an audio converter (output %@ Hz).</source>
        <translation>無法建立音訊轉換器（輸出 %@ Hz）。</translation>
    </message>
    <message id="login_item_remove_failed">
        <source>Cannot remove %@</source>
        <translation>無法刪除 %@</translation>
    </message>
    <message id="login_item_create_failed">
        <source>Cannot create %@</source>
        <translation>無法建立 %@</translation>
    </message>
    <message id="program_closed_waiting">
        <source>%@ closed — waiting for it…</source>
        <translation>%@ 已關閉 — 正在等待它重新出現…</translation>
    </message>
    <message id="program_gone">
        <source>%@ closed and didn’t come back within a minute, so listening stopped.</source>
        <translation>%@ 已關閉，一分鐘內沒有重新出現，因此已停止聆聽。</translation>
    </message>
    <message id="translation_level">
        <source>Translation</source>
        <translation>譯音</translation>
    </message>
    <message id="original_level">
        <source>Original</source>
        <translation>原聲</translation>
    </message>
    <message id="original_level_hint">
        <source>How loud you still hear the meeting itself under the translation</source>
        <translation>在譯音之下仍能聽到的會議原聲音量</translation>
    </message>
    <message id="output_device">
        <source>Play on</source>
        <translation>播放裝置</translation>
    </message>
    <message id="microphone_device">
        <source>Microphone</source>
        <translation>麥克風</translation>
    </message>
    <message id="system_default">
        <source>System default</source>
        <translation>系統預設</translation>
    </message>
    <message id="device_fell_back">
        <source>“%@” is not available — using the system default until it is back.</source>
        <translation>「%@」無法使用 — 在它恢復之前使用系統預設裝置。</translation>
    </message>
    <message id="create_virtual_mic">
        <source>Create the virtual microphone</source>
        <translation>建立虛擬麥克風</translation>
    </message>
    <message id="creating_virtual_mic">
        <source>Creating the virtual microphone…</source>
        <translation>正在建立虛擬麥克風…</translation>
    </message>
    <message id="virtual_mic_create_failed">
        <source>The virtual microphone could not be created. Check that the sound server (PulseAudio / PipeWire) is running, then try again.</source>
        <translation>無法建立虛擬麥克風。請確認音訊伺服器（PulseAudio / PipeWire）正在執行，然後再試一次。</translation>
    </message>
    <message id="level_meter">
        <source>Live level</source>
        <translation>即時音量</translation>
    </message>
    <message id="sound_server_down">
        <source>The sound server (PulseAudio / PipeWire) isn’t answering. Check that it is running, then start again.</source>
        <translation>音訊伺服器（PulseAudio / PipeWire）沒有回應。請確認它正在執行，然後重新開始。</translation>
    </message>
    <message id="output_none">
        <source>There are no headphones or speakers to play the translation on. Connect some, then start again.</source>
        <translation>沒有可播放譯音的耳機或喇叭。請連接後重新開始。</translation>
    </message>
    <message id="output_gone">
        <source>The headphones or speakers playing the translation went away. Connect them again or pick another device under “Play on”, then start again.</source>
        <translation>播放譯音的耳機或喇叭已中斷連線。請重新連接，或在「播放裝置」中選擇其他裝置，然後重新開始。</translation>
    </message>
    <message id="output_failed">
        <source>The translation can’t be played on the chosen device. Pick another device under “Play on”, then start again.</source>
        <translation>無法在所選裝置上播放譯音。請在「播放裝置」中選擇其他裝置，然後重新開始。</translation>
    </message>
    <message id="microphone_none">
        <source>No microphone found. Connect one, then start again.</source>
        <translation>找不到麥克風。請連接一個，然後重新開始。</translation>
    </message>
    <message id="microphone_gone">
        <source>The microphone went away. Connect it again or pick another one under “Microphone”, then start again.</source>
        <translation>麥克風已中斷連線。請重新連接，或在「麥克風」中選擇其他麥克風，然後重新開始。</translation>
    </message>
    <message id="microphone_failed">
        <source>The microphone can’t be opened. Pick another one under “Microphone”, then start again.</source>
        <translation>無法開啟麥克風。請在「麥克風」中選擇其他麥克風，然後重新開始。</translation>
    </message>
    <message id="virtual_mic_gone">
        <source>The virtual microphone was removed, so the meeting no longer hears you. Create it again with “Create the virtual microphone”, then start again.</source>
        <translation>虛擬麥克風已被移除，會議中的人聽不到你了。請按「建立虛擬麥克風」重新建立，然後重新開始。</translation>
    </message>
    <message id="virtual_mic_failed">
        <source>Orvanta can’t play into the virtual microphone. Create it again with “Create the virtual microphone”, then start again.</source>
        <translation>無法輸出聲音到虛擬麥克風。請按「建立虛擬麥克風」重新建立，然後重新開始。</translation>
    </message>
    <message id="capture_host_broken">
        <source>Orvanta’s audio capture helper can’t be started. Reinstall Orvanta, then start again.</source>
        <translation>無法啟動 Orvanta 的音訊擷取輔助程式。請重新安裝 Orvanta，然後重新開始。</translation>
    </message>
    <message id="net_offline">
        <source>This computer isn’t connected to a network. Connect it, then try again.</source>
        <translation>這台電腦沒有連上網路。請連上網路後再試一次。</translation>
    </message>
    <message id="server_not_found">
        <source>Can’t find your Orvanta server’s address. Check the internet connection and the server address, then try again.</source>
        <translation>找不到你的 Orvanta 伺服器位址。請檢查網路連線和伺服器位址後再試一次。</translation>
    </message>
    <message id="server_refused">
        <source>Your Orvanta server refused the connection; it may not be running. Check the server address, or try again later.</source>
        <translation>你的 Orvanta 伺服器拒絕了連線，可能沒有在執行。請檢查伺服器位址，或稍後再試。</translation>
    </message>
    <message id="server_timeout">
        <source>Your Orvanta server didn’t answer in time. Check the internet connection, then try again.</source>
        <translation>你的 Orvanta 伺服器沒有及時回應。請檢查網路連線後再試一次。</translation>
    </message>
    <message id="server_tls">
        <source>A secure connection to your Orvanta server couldn’t be made (its certificate wasn’t accepted). Check the server address, or ask the server’s operator.</source>
        <translation>無法與你的 Orvanta 伺服器建立安全連線（其憑證未被接受）。請檢查伺服器位址，或聯絡伺服器的管理員。</translation>
    </message>
    <message id="server_closed">
        <source>Your Orvanta server closed the connection before answering. Try again in a moment.</source>
        <translation>你的 Orvanta 伺服器在回應前關閉了連線。請稍後再試。</translation>
    </message>
    <message id="engine_unreachable">
        <source>Can’t connect to the translation engine. Check the internet connection, then start again.</source>
        <translation>無法連線到翻譯引擎。請檢查網路連線後重新開始。</translation>
    </message>
    <message id="engine_not_found">
        <source>Can’t find the translation engine’s address. Check the internet connection, then start again.</source>
        <translation>找不到翻譯引擎的位址。請檢查網路連線後重新開始。</translation>
    </message>
    <message id="engine_refused">
        <source>The translation engine refused the connection. If you use your own engine key, check it; otherwise start again later.</source>
        <translation>翻譯引擎拒絕了連線。如果你使用自己的引擎金鑰，請檢查它；否則請稍後重新開始。</translation>
    </message>
    <message id="engine_connect_timeout">
        <source>The translation engine didn’t answer in time. Check the internet connection, then start again.</source>
        <translation>翻譯引擎沒有及時回應。請檢查網路連線後重新開始。</translation>
    </message>
    <message id="engine_tls">
        <source>A secure connection to the translation engine couldn’t be made. Check the internet connection (a network that inspects traffic can cause this), then start again.</source>
        <translation>無法與翻譯引擎建立安全連線。請檢查網路連線（會檢查流量的網路可能造成此問題），然後重新開始。</translation>
    </message>
    <message id="engine_closed">
        <source>The translation engine closed the connection. Start again; if it keeps happening, try again later.</source>
        <translation>翻譯引擎關閉了連線。請重新開始；如果反覆發生，請稍後再試。</translation>
    </message>
    <message id="engine_error">
        <source>The translation engine reported an error and stopped this translation. Start again; if it keeps happening, try again later.</source>
        <translation>翻譯引擎回報了錯誤，本次翻譯已停止。請重新開始；如果反覆發生，請稍後再試。</translation>
    </message>
    <message id="err_engine_unavailable">
        <source>The translation engine isn’t available right now. Try again in a moment.</source>
        <translation>翻譯引擎暫時無法使用，請稍後再試。</translation>
    </message>
    <message id="err_storage_unavailable">
        <source>Your Orvanta server can’t reach its storage right now. Try again in a moment.</source>
        <translation>你的 Orvanta 伺服器暫時無法存取其儲存空間，請稍後再試。</translation>
    </message>
    <message id="err_server_error">
        <source>Your Orvanta server had a problem. Try again in a moment.</source>
        <translation>你的 Orvanta 伺服器發生問題，請稍後再試。</translation>
    </message>
    <message id="err_account_disabled">
        <source>This account is disabled. Ask the operator of your Orvanta server.</source>
        <translation>此帳戶已停用。請聯絡你的 Orvanta 伺服器管理員。</translation>
    </message>
    <message id="err_engine_unsupported">
        <source>Your Orvanta server doesn’t offer this line. Choose the other line.</source>
        <translation>你的 Orvanta 伺服器不提供此線路，請選擇另一條線路。</translation>
    </message>
    <message id="err_lane_unknown">
        <source>Your Orvanta server doesn’t offer this line. Choose the other line.</source>
        <translation>你的 Orvanta 伺服器不提供此線路，請選擇另一條線路。</translation>
    </message>
    <message id="err_not_found">
        <source>This address doesn’t answer like an Orvanta server. Check the server address.</source>
        <translation>此位址的回應不像 Orvanta 伺服器，請檢查伺服器位址。</translation>
    </message>
    <message id="server_unreachable">
        <source>Can’t reach your Orvanta server. Check the connection, then try again.</source>
        <translation>無法連線到你的 Orvanta 伺服器。請檢查網路連線後再試一次。</translation>
    </message>
    <message id="retry">
        <source>Try again</source>
        <translation>再試一次</translation>
    </message>
    <message id="translation_stopped">
        <source>Translation stopped.</source>
        <translation>翻譯已停止。</translation>
    </message>
    <message id="driver_missing_short">
        <source>Virtual microphone not installed</source>
        <translation>未安裝虛擬麥克風</translation>
    </message>
    <message id="copied">
        <source>Copied</source>
        <translation>已複製</translation>
    </message>
    <message id="way_own_key">
        <source>Use my own API key (Google, Alibaba or OpenAI)</source>
        <translation>使用我自己的 API 金鑰（Google、阿里雲或 OpenAI）</translation>
    </message>
    <message id="way_server">
        <source>Sign in to an Orvanta server</source>
        <translation>登入 Orvanta 伺服器</translation>
    </message>
    <message id="own_key_intro">
        <source>Paste one or more API keys: Gemini, DashScope, OpenAI. The key stays on this computer, in the keyring; for each meeting Orvanta asks the provider for a temporary pass made from it, so the key itself never travels with the audio.</source>
        <translation>貼上一個或多個 API 金鑰：Gemini、DashScope、OpenAI。金鑰只保存在本機的鑰匙圈中；每次會議，Orvanta 用它向服務商申請一個臨時通行證，金鑰本身不會隨音訊傳送。</translation>
    </message>
    <message id="own_key_gemini">
        <source>Gemini API key</source>
        <translation>Gemini API 金鑰</translation>
    </message>
    <message id="own_key_dashscope">
        <source>DashScope API key</source>
        <translation>DashScope API 金鑰</translation>
    </message>
    <message id="own_key_region">
        <source>Where your DashScope key was made</source>
        <translation>你的 DashScope 金鑰所屬地區</translation>
    </message>
    <message id="region_intl">
        <source>International (Singapore)</source>
        <translation>國際（新加坡）</translation>
    </message>
    <message id="region_cn">
        <source>Mainland China (Beijing)</source>
        <translation>中國內地（北京）</translation>
    </message>
    <message id="own_key_limit">
        <source>Monthly limit in minutes</source>
        <translation>每月上限（分鐘）</translation>
    </message>
    <message id="own_key_test">
        <source>Test key</source>
        <translation>測試金鑰</translation>
    </message>
    <message id="own_key_save">
        <source>Save and continue</source>
        <translation>儲存並繼續</translation>
    </message>
    <message id="own_key_forget">
        <source>Forget my key</source>
        <translation>忘記我的金鑰</translation>
    </message>
    <message id="own_key_testing">
        <source>Testing the key with the provider…</source>
        <translation>正在向服務商測試金鑰…</translation>
    </message>
    <message id="own_key_works">
        <source>The key works.</source>
        <translation>金鑰可用。</translation>
    </message>
    <message id="own_key_missing">
        <source>Paste at least one key.</source>
        <translation>請至少貼上一個金鑰。</translation>
    </message>
    <message id="own_key_invalid">
        <source>The provider refused this key. Check that you copied the whole key, and for DashScope that it was made in the region you chose.</source>
        <translation>服務商拒絕了此金鑰。請確認完整複製了金鑰；DashScope 金鑰還需屬於所選地區。</translation>
    </message>
    <message id="own_key_model">
        <source>This key cannot use the translation model. Enable the model for your key in the provider's console, or use another key.</source>
        <translation>此金鑰無法使用翻譯模型。請在服務商主控台為金鑰開通該模型，或改用其他金鑰。</translation>
    </message>
    <message id="own_key_no_temporary">
        <source>This DashScope region gives no temporary keys, which Orvanta needs. Choose the other region, with a key made there.</source>
        <translation>此 DashScope 地區不提供 Orvanta 所需的臨時金鑰。請選擇另一個地區，並使用在那裡建立的金鑰。</translation>
    </message>
    <message id="own_key_unreachable">
        <source>Cannot reach the provider. Check this computer's internet connection and try again.</source>
        <translation>無法連線服務商。請檢查本機的網路連線後重試。</translation>
    </message>
    <message id="own_key_refused">
        <source>The provider did not accept the engine connection. Try again in a moment; if it persists, test the key again.</source>
        <translation>服務商未接受引擎連線。請稍後重試；如仍失敗，請重新測試金鑰。</translation>
    </message>
    <message id="own_key_this_run">
        <source>No keyring (Secret Service) is available, so the key is kept for this run only. Start a keyring to keep it.</source>
        <translation>沒有可用的鑰匙圈（Secret Service），金鑰僅在本次執行中保留。啟動鑰匙圈即可保存。</translation>
    </message>
    <message id="own_key_forgotten">
        <source>Your key was removed from this computer.</source>
        <translation>你的金鑰已從本機刪除。</translation>
    </message>
    <message id="server_address">
        <source>Server address</source>
        <translation>伺服器位址</translation>
    </message>
    <message id="server_address_invalid">
        <source>Use an https:// address (plain http:// only for this computer).</source>
        <translation>請使用 https:// 位址（僅本機可用 http://）。</translation>
    </message>
    <message id="usage_today_month">
        <source>Today %@ · month %@</source>
        <translation>今天 %@ · 本月 %@</translation>
    </message>
    <message id="err_usage_limit_reached">
        <source>This month's translation limit is reached, so translation stopped. To raise or remove it, change “Monthly limit in minutes” under General, at the bottom of the settings on the left.</source>
        <translation>已達到本月翻譯上限，翻譯已停止。如需提高或取消上限，請在左側設定底部的「一般」中修改「每月上限（分鐘）」。</translation>
    </message>
    <message id="usage_minutes_of_limit">
        <source>%@/%d min</source>
        <translation>%@/%d 分鐘</translation>
    </message>
    <message id="lane_needs_key">
        <source>Add your %@ API key to use this line.</source>
        <translation>新增 %@ API 金鑰後即可使用此線路。</translation>
    </message>
    <message id="meetings">
        <source>Meetings</source>
        <translation>會議記錄</translation>
    </message>
    <message id="meetings_menu">
        <source>Meetings…</source>
        <translation>會議記錄…</translation>
    </message>
    <message id="meetings_back">
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message id="meetings_none">
        <source>No saved meetings yet.</source>
        <translation>還沒有儲存的會議。</translation>
    </message>
    <message id="meetings_pick">
        <source>Choose a meeting to read it.</source>
        <translation>選擇一個會議即可閱讀。</translation>
    </message>
    <message id="meetings_turns">
        <source>%d turns</source>
        <translation>%d 則發言</translation>
    </message>
    <message id="meetings_search">
        <source>Search this meeting</source>
        <translation>在此會議中搜尋</translation>
    </message>
    <message id="meetings_rename">
        <source>Rename…</source>
        <translation>重新命名…</translation>
    </message>
    <message id="meetings_rename_prompt">
        <source>New name for this meeting:</source>
        <translation>此會議的新名稱：</translation>
    </message>
    <message id="meetings_rename_failed">
        <source>This name cannot be used, or another meeting already has it.</source>
        <translation>無法使用此名稱，或已有其他會議使用。</translation>
    </message>
    <message id="meetings_delete">
        <source>Move to Trash</source>
        <translation>移到垃圾桶</translation>
    </message>
    <message id="meetings_delete_ask">
        <source>Move “%@” to the trash?</source>
        <translation>要將「%@」移到垃圾桶嗎？</translation>
    </message>
    <message id="meetings_delete_failed">
        <source>The meeting could not be moved to the trash.</source>
        <translation>無法將會議移到垃圾桶。</translation>
    </message>
    <message id="meetings_reveal">
        <source>Show in Folder</source>
        <translation>在資料夾中顯示</translation>
    </message>
    <message id="meetings_export">
        <source>Export</source>
        <translation>匯出</translation>
    </message>
    <message id="export_srt">
        <source>Subtitles (SRT)</source>
        <translation>字幕 (SRT)</translation>
    </message>
    <message id="export_vtt">
        <source>Subtitles (WebVTT)</source>
        <translation>字幕 (WebVTT)</translation>
    </message>
    <message id="export_md">
        <source>Markdown</source>
        <translation>Markdown</translation>
    </message>
    <message id="export_txt">
        <source>Plain text</source>
        <translation>純文字</translation>
    </message>
    <message id="track_translation">
        <source>Translation</source>
        <translation>譯文</translation>
    </message>
    <message id="track_source">
        <source>Original</source>
        <translation>原文</translation>
    </message>
    <message id="track_both">
        <source>Both (two files)</source>
        <translation>兩者（兩個檔案）</translation>
    </message>
    <message id="export_failed">
        <source>The export could not be written: %@</source>
        <translation>無法寫入匯出檔案：%@</translation>
    </message>
    <message id="meetings_recording">
        <source>This meeting is still being recorded: stop translating to rename it or move it to the trash.</source>
        <translation>此會議仍在錄製中：停止翻譯後才能重新命名或移到垃圾桶。</translation>
    </message>
    <message id="speaker_label">
        <source>Speaker %@</source>
        <translation>發言人 %@</translation>
    </message>
    <message id="source_with_pid">
        <source>%@ (process %@)</source>
        <translation>%@（處理程序 %@）</translation>
    </message>
    <message id="source_ended">
        <source>%@ (ended)</source>
        <translation>%@（已結束）</translation>
    </message>
    <message id="source_unnamed">
        <source>The chosen program</source>
        <translation>所選程式</translation>
    </message>
    <message id="source_ended_refused">
        <source>%@ has ended. Open it again, or choose another entry in “Listen to”.</source>
        <translation>%@ 已結束。請重新開啟它，或在「收聽來源」中選擇其他項目。</translation>
    </message>
    <message id="language_name_zh">
        <source>Chinese (Simplified)</source>
        <translation>簡體中文</translation>
    </message>
    <message id="language_name_zh_tw">
        <source>Chinese (Traditional)</source>
        <translation>繁體中文</translation>
    </message>
    <message id="language_name_ja">
        <source>Japanese</source>
        <translation>日語</translation>
    </message>
    <message id="language_name_en">
        <source>English</source>
        <translation>英語</translation>
    </message>
    <message id="language_name_ko">
        <source>Korean</source>
        <translation>韓語</translation>
    </message>
    <message id="language_name_vi">
        <source>Vietnamese</source>
        <translation>越南語</translation>
    </message>
    <message id="language_name_ne">
        <source>Nepali</source>
        <translation>尼泊爾語</translation>
    </message>
    <message id="language_name_si">
        <source>Sinhala</source>
        <translation>僧伽羅語</translation>
    </message>
    <message id="language_name_id">
        <source>Indonesian</source>
        <translation>印尼語</translation>
    </message>
    <message id="language_name_ur">
        <source>Urdu</source>
        <translation>烏爾都語</translation>
    </message>
    <message id="language_name_hi">
        <source>Hindi</source>
        <translation>印地語</translation>
    </message>
    <message id="language_name_th">
        <source>Thai</source>
        <translation>泰語</translation>
    </message>
    <message id="language_name_fr">
        <source>French</source>
        <translation>法語</translation>
    </message>
    <message id="language_name_es">
        <source>Spanish</source>
        <translation>西班牙語</translation>
    </message>
    <message id="language_name_de">
        <source>German</source>
        <translation>德語</translation>
    </message>
    <message id="language_name_it">
        <source>Italian</source>
        <translation>義大利語</translation>
    </message>
    <message id="language_name_pt">
        <source>Portuguese</source>
        <translation>葡萄牙語</translation>
    </message>
    <message id="language_name_ru">
        <source>Russian</source>
        <translation>俄語</translation>
    </message>
    <message id="language_name_tr">
        <source>Turkish</source>
        <translation>土耳其語</translation>
    </message>
    <message id="language_choose">
        <source>Choose…</source>
        <translation>請選擇…</translation>
    </message>
    <message id="language_choose_theirs">
        <source>Choose the language they speak under “They speak”, then start.</source>
        <translation>請先在「對方說」中選擇對方說的語言，再開始。</translation>
    </message>
    <message id="usage_over_limit">
        <source>%@ · limit reached</source>
        <translation>%@ · 已達上限</translation>
    </message>
    <message id="usage_limit_refused">
        <source>This month's limit of %d min is used up, so translation didn't start. To raise or remove it, change “Monthly limit in minutes” under General, at the bottom of the settings on the left.</source>
        <translation>本月 %d 分鐘的上限已用完，翻譯未開始。如需提高或取消上限，請在左側設定底部的「一般」中修改「每月上限（分鐘）」。</translation>
    </message>
    <message id="listening_device">
        <source>Headphones or speakers</source>
        <translation>耳機或喇叭</translation>
    </message>
    <message id="listening_headphones">
        <source>Headphones</source>
        <translation>耳機</translation>
    </message>
    <message id="listening_speakers">
        <source>Speakers</source>
        <translation>喇叭</translation>
    </message>
    <message id="listening_headphones_hint">
        <source>Headphones: your microphone goes to the translation as it is.</source>
        <translation>耳機：麥克風的聲音原樣送去翻譯。</translation>
    </message>
    <message id="listening_speakers_hint">
        <source>Speakers: the echo of the meeting and of the translation is taken out of your microphone before it is translated.</source>
        <translation>喇叭：先從麥克風中去除會議和翻譯的回音，再進行翻譯。</translation>
    </message>
    <message id="echo_canceller_failed">
        <source>The echo canceller could not start. Choose Headphones, or start again.</source>
        <translation>無法啟動回音消除。請選擇「耳機」，或重新開始。</translation>
    </message>
    <message id="glossary_button">
        <source>Glossary…</source>
        <translation>詞彙表…</translation>
    </message>
    <message id="glossary_title">
        <source>Glossary</source>
        <translation>詞彙表</translation>
    </message>
    <message id="glossary_intro">
        <source>Terms and the fixed translation the interpreter uses for them, for each language pair.</source>
        <translation>為每個語言對設定詞彙及其固定譯法，翻譯時照此使用。</translation>
    </message>
    <message id="glossary_pair">
        <source>From %@ into %@</source>
        <translation>從%@譯為%@</translation>
    </message>
    <message id="glossary_term">
        <source>Term</source>
        <translation>詞彙</translation>
    </message>
    <message id="glossary_translation">
        <source>Fixed translation</source>
        <translation>固定譯法</translation>
    </message>
    <message id="glossary_add">
        <source>Add term</source>
        <translation>新增詞彙</translation>
    </message>
    <message id="glossary_remove">
        <source>Remove</source>
        <translation>刪除</translation>
    </message>
    <message id="glossary_save">
        <source>Save</source>
        <translation>儲存</translation>
    </message>
    <message id="glossary_team">
        <source>Your team’s glossary adds %d terms for this pair.</source>
        <translation>你的團隊詞彙表為此語言對另有 %d 個詞彙。</translation>
    </message>
    <message id="glossary_sent">
        <source>The translation engine gets these terms with every session.</source>
        <translation>每次工作階段都會把這些詞彙傳給翻譯引擎。</translation>
    </message>
    <message id="glossary_text_only">
        <source>This line’s model takes no glossary: the spoken translation may differ, but subtitles, the transcript and records use these spellings.</source>
        <translation>此線路的模型不接受詞彙表：語音譯文可能不同，但字幕、對話紀錄和會議紀錄會使用這些寫法。</translation>
    </message>
    <message id="err_glossary_invalid">
        <source>Each glossary term needs a translation, on one line, and no term twice.</source>
        <translation>每個詞彙都需要譯法，且須在一行內，詞彙不能重複。</translation>
    </message>
    <message id="err_glossary_too_many">
        <source>A glossary holds at most 100 terms per language pair, your team’s included.</source>
        <translation>每個語言對的詞彙表最多 100 個詞彙（含團隊詞彙）。</translation>
    </message>
    <message id="err_glossary_too_long">
        <source>A glossary term or translation is at most 80 characters long.</source>
        <translation>詞彙或譯法最長 80 個字元。</translation>
    </message>
    <message id="two_way_retrying">
        <source>Translation dropped. Until it is back, the meeting hears your own voice, untranslated. Orvanta keeps reconnecting; press Start to try now.</source>
        <translation>翻譯中斷。在恢復之前，會議中的人聽到的是你未經翻譯的原聲。Orvanta 會持續嘗試重新連線；按「開始」可立即重試。</translation>
    </message>
    <message id="two_way_waits_for_virtual_mic">
        <source>Two-way stopped: the virtual microphone went away (the sound server restarted?). It starts again by itself when the virtual microphone is back; if it doesn’t come back, create it again with “Create the virtual microphone”.</source>
        <translation>雙向翻譯已停止：虛擬麥克風不見了（聲音伺服器可能重新啟動了）。虛擬麥克風恢復後會自動重新開始；如果沒有恢復，請按「建立虛擬麥克風」重新建立。</translation>
    </message>
    <message id="own_key_no_limit">
        <source>No limit</source>
        <translation>不限</translation>
    </message>
    <message id="own_key_where">
        <source>Where do I get a key?</source>
        <translation>在哪裡取得金鑰？</translation>
    </message>
    <message id="restore_tip">
        <source>Stops translating, stops taking sound from the meeting program and your microphone, and sends nothing into the virtual microphone.</source>
        <translation>停止翻譯，停止從會議程式和你的麥克風取聲音，也不再向虛擬麥克風送任何聲音。</translation>
    </message>
    <message id="vp_explained">
        <source>VP are the points your Orvanta account pays translation time with: this much for every %d s translated.</source>
        <translation>VP 是你的 Orvanta 帳戶用來支付翻譯時間的點數：每翻譯 %d 秒扣這麼多。</translation>
    </message>
    <message id="promo_explained">
        <source>A lower price for a limited time; the struck-out price is the usual one.</source>
        <translation>限時優惠價；劃掉的是原價。</translation>
    </message>
    <message id="lane_model_explained">
        <source>The provider's model this line uses; your key's provider bills the time.</source>
        <translation>此線路使用的服務商模型；時間由你的金鑰所屬服務商計費。</translation>
    </message>
    <message id="general_title">
        <source>General</source>
        <translation>一般</translation>
    </message>
    <message id="help_about">
        <source>Help and about</source>
        <translation>說明與關於</translation>
    </message>
    <message id="about_version">
        <source>Version %@</source>
        <translation>版本 %@</translation>
    </message>
    <message id="about_guide">
        <source>Read the guide (README)</source>
        <translation>閱讀使用說明（README）</translation>
    </message>
    <message id="about_log">
        <source>The event log is kept in this folder:</source>
        <translation>事件記錄保存在此資料夾：</translation>
    </message>
    <message id="closed_to_tray">
        <source>Orvanta is still running in the tray.</source>
        <translation>Orvanta 仍在系統匣中執行。</translation>
    </message>
    <message id="closed_to_tray_sub">
        <source>Closing the window does not stop a translation. Click the tray icon to open the window again. To quit, choose “Quit Orvanta” in the tray menu, or press Ctrl+Q in the window.</source>
        <translation>關閉視窗不會停止翻譯。按一下系統匣圖示可重新開啟視窗。要結束，請在系統匣選單中選擇「結束 Orvanta」，或在視窗中按 Ctrl+Q。</translation>
    </message>
    <message id="folder_not_opened">
        <source>No file manager could open the folder. It is here:</source>
        <translation>沒有檔案管理員能開啟該資料夾。它位於：</translation>
    </message>
    <message id="copy_path">
        <source>Copy path</source>
        <translation>複製路徑</translation>
    </message>
    <message id="virtual_mic_kept">
        <source>“Orvanta Virtual Audio” comes back at every login: creating it added it to your sound server's settings (%@).</source>
        <translation>「Orvanta Virtual Audio」會在每次登入時恢復：建立它時已將其加入音訊伺服器的設定（%@）。</translation>
    </message>
    <message id="virtual_mic_remove">
        <source>Remove the virtual microphone</source>
        <translation>移除虛擬麥克風</translation>
    </message>
    <message id="virtual_mic_remove_failed">
        <source>The virtual microphone could not be removed. The event log (Help and about) says why.</source>
        <translation>無法移除虛擬麥克風。原因見事件記錄（說明與關於）。</translation>
    </message>
    <message id="create_virtual_mic_tip">
        <source>Adds “Orvanta Virtual Audio” to your sound server, and to its settings so it is there after every login. General, below, can remove it again.</source>
        <translation>將「Orvanta Virtual Audio」加入音訊伺服器及其設定，使其每次登入後都在。可在下方「一般」中再次移除。</translation>
    </message>
    <message id="lane_openai">
        <source>Adaptive Voice Translation</source>
        <translation>自適應語音翻譯</translation>
    </message>
    <message id="lane_openai_sub">
        <source>Follows the speaker’s tone and detects the spoken language by itself</source>
        <translation>跟隨說話者的語氣，自動辨識所說的語言</translation>
    </message>
    <message id="own_key_openai">
        <source>OpenAI API key</source>
        <translation>OpenAI API 金鑰</translation>
    </message>
    <message id="own_key_region_refused">
        <source>The provider does not offer its service in your country or region. Use the key of another line instead.</source>
        <translation>服務商未在你所在的國家或地區提供服務。請改用其他線路的金鑰。</translation>
    </message>
    <message id="own_key_rate_limited">
        <source>The provider is limiting requests for this key right now. Wait a minute, then test again.</source>
        <translation>服務商目前正在限制此金鑰的請求。請等一分鐘後再測試。</translation>
    </message>
    <message id="own_key_no_credit">
        <source>This key’s account has no credit left or has reached its spending limit. Add credit in the provider’s billing settings, or use another key.</source>
        <translation>此金鑰所屬帳戶已無餘額或已達支出上限。請在服務商的帳單設定中儲值，或改用其他金鑰。</translation>
    </message>
    <message id="own_key_voice">
        <source>Translation voice (%1)</source>
        <translation>譯文語音（%1）</translation>
    </message>
    <message id="voice_default">
        <source>Default</source>
        <translation>預設</translation>
    </message>
</context>
</TS>
