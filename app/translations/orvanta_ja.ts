<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name></name>
    <message id="capture_silent">
        <source>No meeting audio received yet. Check that someone is speaking. If it stays silent, check the selected app and the sound server (PulseAudio / PipeWire).</source>
        <translation>会議の音声をまだ受信していません。誰かが話しているか確認してください。無音が続く場合は、選択したアプリとサウンドサーバー（PulseAudio / PipeWire）を確認してください。</translation>
    </message>
    <message id="capture_starting_slow">
        <source>System audio capture is not ready yet. Check that the sound server (PulseAudio / PipeWire) is running, or stop and start again.</source>
        <translation>システム音声の取り込みがまだ準備できていません。サウンドサーバー（PulseAudio / PipeWire）が動作しているか確認するか、停止してからもう一度開始してください。</translation>
    </message>
    <message id="overlay_locked">
        <source>Lock subtitle position</source>
        <translation>字幕の位置を固定</translation>
    </message>
    <message id="overlay_locked_hint">
        <source>Unlock to drag the subtitles. When locked, clicks pass through to the video.</source>
        <translation>ロックを解除すると字幕をドラッグできます。ロック中はクリックが下の映像に届きます。</translation>
    </message>
    <message id="capture_failed">
        <source>Meeting audio capture stopped. Check the selected app and start again. If needed, check that the sound server (PulseAudio / PipeWire) is running.</source>
        <translation>会議音声の取り込みが停止しました。選択したアプリを確認して、もう一度開始してください。必要に応じて、サウンドサーバー（PulseAudio / PipeWire）が動作しているか確認してください。</translation>
    </message>
    <message id="app_sub">
        <source>Meeting interpreter · Linux</source>
        <translation>会議通訳 · Linux</translation>
    </message>
    <message id="login_title">
        <source>Sign in to Orvanta</source>
        <translation>Orvanta にログイン</translation>
    </message>
    <message id="login_sub">
        <source>Your account and VP balance are kept on the Orvanta server.</source>
        <translation>アカウントと VP 残高は Orvanta サーバーに保存されています。</translation>
    </message>
    <message id="email_ph">
        <source>Email</source>
        <translation>メールアドレス</translation>
    </message>
    <message id="code_ph">
        <source>12-digit code</source>
        <translation>12 桁のコード</translation>
    </message>
    <message id="send_code">
        <source>Send code</source>
        <translation>コードを送信</translation>
    </message>
    <message id="resend_in">
        <source>Resend in %ds</source>
        <translation>%d 秒後に再送</translation>
    </message>
    <message id="login">
        <source>Sign in</source>
        <translation>ログイン</translation>
    </message>
    <message id="code_sent">
        <source>Code sent to %@ — valid for 5 minutes</source>
        <translation>%@ にコードを送信しました（5 分間有効）</translation>
    </message>
    <message id="note_no_code">
        <source>No code? The server may send codes only to addresses its operator added. Ask the operator of your Orvanta server — they also give VP.</source>
        <translation>コードが届きませんか？サーバーは管理者が追加したアドレスにしかコードを送らない場合があります。Orvanta サーバーの管理者に相談してください。VP も管理者が追加します。</translation>
    </message>
    <message id="logout">
        <source>Sign out</source>
        <translation>ログアウト</translation>
    </message>
    <message id="not_logged_in">
        <source>Not signed in</source>
        <translation>未ログイン</translation>
    </message>
    <message id="lane_title">
        <source>Translation line</source>
        <translation>翻訳ライン</translation>
    </message>
    <message id="lane_fast">
        <source>Fast Live Translation</source>
        <translation>高速ライブ翻訳</translation>
    </message>
    <message id="lane_fast_sub">
        <source>Low latency, quicker translations</source>
        <translation>低遅延で、より速い翻訳</translation>
    </message>
    <message id="lane_expressive">
        <source>Expressive Voice Translation</source>
        <translation>表現豊かな音声翻訳</translation>
    </message>
    <message id="lane_expressive_sub">
        <source>Voice that aims to match the speaker’s gender and emotion</source>
        <translation>話し手の性別や感情に近づけた音声</translation>
    </message>
    <message id="price_per_unit">
        <source>%@ VP / %ds</source>
        <translation>%@ VP / %d 秒</translation>
    </message>
    <message id="promo">
        <source>Limited offer</source>
        <translation>期間限定</translation>
    </message>
    <message id="lane_unsupported">
        <source>No %@</source>
        <translation>%@ 非対応</translation>
    </message>
    <message id="my_lang">
        <source>I speak</source>
        <translation>自分の言語</translation>
    </message>
    <message id="their_lang">
        <source>They speak</source>
        <translation>相手の言語</translation>
    </message>
    <message id="swap">
        <source>Swap</source>
        <translation>入れ替え</translation>
    </message>
    <message id="mode_title">
        <source>Mode</source>
        <translation>モード</translation>
    </message>
    <message id="mode_listen">
        <source>Listen only</source>
        <translation>聞くだけ</translation>
    </message>
    <message id="mode_listen_sub">
        <source>Their words, translated, in your headphones. Your microphone is untouched — nobody in the meeting can tell.</source>
        <translation>相手の発言を翻訳してヘッドホンに流します。マイクはそのまま — 会議の誰にも気づかれません。</translation>
    </message>
    <message id="mode_duplex">
        <source>Two-way</source>
        <translation>双方向</translation>
    </message>
    <message id="mode_duplex_sub">
        <source>Also sends your words, translated, into the meeting. Set the microphone in Zoom / Teams / WeChat to “Orvanta Virtual Audio”.</source>
        <translation>あなたの発言も翻訳して会議に送ります。Zoom / Teams / WeChat のマイクを「Orvanta Virtual Audio」に設定してください。</translation>
    </message>
    <message id="driver_missing">
        <source>The virtual microphone isn’t installed, so two-way is unavailable. Press “Create the virtual microphone” under “In your headphones”.</source>
        <translation>仮想マイクがインストールされていないため、双方向は使えません。「ヘッドホンで」の下にある「仮想マイクを作成」を押してください。</translation>
    </message>
    <message id="source_title">
        <source>Listen to</source>
        <translation>聞く対象</translation>
    </message>
    <message id="source_system">
        <source>Whole system (all audio)</source>
        <translation>システム全体（すべての音声）</translation>
    </message>
    <message id="refresh">
        <source>Refresh</source>
        <translation>更新</translation>
    </message>
    <message id="overlay">
        <source>Floating subtitles</source>
        <translation>フローティング字幕</translation>
    </message>
    <message id="listen_title">
        <source>In your headphones</source>
        <translation>ヘッドホンで</translation>
    </message>
    <message id="translation_volume">
        <source>Translation volume</source>
        <translation>翻訳の音量</translation>
    </message>
    <message id="mute_original">
        <source>Mute the original, hear only the translation</source>
        <translation>元の音声をミュートして翻訳だけを聞く</translation>
    </message>
    <message id="mute_original_sub">
        <source>The meeting’s own audio is muted while running and comes back on Stop or quit.</source>
        <translation>実行中は会議本来の音声がミュートされ、停止または終了すると元に戻ります。</translation>
    </message>
    <message id="save_record">
        <source>Save meeting records</source>
        <translation>会議記録を保存</translation>
    </message>
    <message id="open_records">
        <source>Open records folder</source>
        <translation>記録フォルダを開く</translation>
    </message>
    <message id="record_note">
        <source>Records stay on this computer in Documents/Orvanta and are never uploaded.</source>
        <translation>記録はこのコンピューターの Documents/Orvanta に保存され、アップロードされることはありません。</translation>
    </message>
    <message id="cost_est">
        <source>about %@ VP / min</source>
        <translation>約 %@ VP / 分</translation>
    </message>
    <message id="start_listen">
        <source>Start listening</source>
        <translation>聞き取りを開始</translation>
    </message>
    <message id="start_duplex">
        <source>Start two-way</source>
        <translation>双方向を開始</translation>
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
        <translation>接続中…</translation>
    </message>
    <message id="status_live">
        <source>Translating</source>
        <translation>翻訳中</translation>
    </message>
    <message id="status_reconnecting">
        <source>Connection lost — reconnecting (attempt %d)…</source>
        <translation>接続が切れました。再接続中（%d 回目）…</translation>
    </message>
    <message id="status_stopped">
        <source>Stopped</source>
        <translation>停止しました</translation>
    </message>
    <message id="them">
        <source>Them</source>
        <translation>相手</translation>
    </message>
    <message id="me">
        <source>Me</source>
        <translation>自分</translation>
    </message>
    <message id="empty_conv">
        <source>Once started, both sides of the conversation appear here in both languages.</source>
        <translation>開始すると、双方の会話が両方の言語でここに表示されます。</translation>
    </message>
    <message id="headset_tip">
        <source>Use headphones — on speakers the microphone picks up the translation again.</source>
        <translation>ヘッドホンを使ってください — スピーカーだとマイクが翻訳音声を拾ってしまいます。</translation>
    </message>
    <message id="copy_all">
        <source>Copy all</source>
        <translation>すべてコピー</translation>
    </message>
    <message id="clear">
        <source>Clear</source>
        <translation>クリア</translation>
    </message>
    <message id="open_log">
        <source>Open log</source>
        <translation>ログを開く</translation>
    </message>
    <message id="restore">
        <source>Restore everything</source>
        <translation>すべて元に戻す</translation>
    </message>
    <message id="restored">
        <source>Everything stopped: no translation, nothing taken from the meeting program or your microphone, and nothing goes into the virtual microphone.
If Zoom / WeChat still has Orvanta as its microphone, switch it back to the built-in one.</source>
        <translation>すべて停止しました：翻訳も、会議アプリやマイクからの音声の取り込みも止まり、仮想マイクには何も送られません。
Zoom / WeChat のマイクがまだ Orvanta になっている場合は、内蔵マイクに戻してください。</translation>
    </message>
    <message id="fell_back_duplex">
        <source>Translation dropped. The meeting now hears your own voice, untranslated. Press Start to translate again.</source>
        <translation>翻訳が途切れました。会議の相手には今、翻訳されていないあなたの声がそのまま届いています。もう一度翻訳するには「開始」を押してください。</translation>
    </message>
    <message id="fell_back_listen">
        <source>Translation dropped and stopped. Your microphone was never changed.</source>
        <translation>翻訳が途切れたため停止しました。マイクは一度も変更されていません。</translation>
    </message>
    <message id="out_of_vp">
        <source>Out of VP — translation stopped. Ask the operator of your Orvanta server for more.</source>
        <translation>VP がなくなりました — 翻訳を停止しました。Orvanta サーバーの管理者に追加を依頼してください。</translation>
    </message>
    <message id="vp_too_low">
        <source>You need more than %d VP to start. Ask the operator of your Orvanta server for more.</source>
        <translation>開始するには %d VP より多く必要です。Orvanta サーバーの管理者に追加を依頼してください。</translation>
    </message>
    <message id="lane_failed">
        <source>Translation (%@) couldn't connect: %@</source>
        <translation>翻訳（%@）に接続できませんでした：%@</translation>
    </message>
    <message id="engine_address_invalid">
        <source>Invalid engine address.</source>
        <translation>エンジンのアドレスが無効です。</translation>
    </message>
    <message id="engine_address_insecure">
        <source>Refusing to open the unencrypted engine address of %@: only wss:// is allowed outside this computer.</source>
        <translation>%@ の暗号化されていないエンジンアドレスは開きません。このコンピューター以外では wss:// のみ使用できます。</translation>
    </message>
    <message id="engine_setup_timeout">
        <source>The engine did not accept the setup within %d seconds.</source>
        <translation>エンジンが %d 秒以内に設定を受け付けませんでした。</translation>
    </message>
    <message id="engine_setup_refused">
        <source>The translation engine refused the settings of this translation. Start again; if it keeps happening, choose other languages.</source>
        <translation>翻訳エンジンがこの翻訳の設定を拒否しました。もう一度開始してください。繰り返し起きる場合は、別の言語を選んでください。</translation>
    </message>
    <message id="quit_warn_title">
        <source>They won’t hear you after quitting</source>
        <translation>終了すると相手にあなたの声が届かなくなります</translation>
    </message>
    <message id="quit_warn_body">
        <source>If Zoom, WeChat or another app still uses Orvanta as its microphone, it will get silence once this quits. Switch it back to the built-in microphone.</source>
        <translation>Zoom、WeChat などのアプリがまだ Orvanta をマイクとして使っている場合、終了後は無音になります。内蔵マイクに戻してください。</translation>
    </message>
    <message id="quit_anyway">
        <source>Quit anyway</source>
        <translation>終了する</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message id="quit_app">
        <source>Quit Orvanta</source>
        <translation>Orvanta を終了</translation>
    </message>
    <message id="menu_open">
        <source>Open Orvanta</source>
        <translation>Orvanta を開く</translation>
    </message>
    <message id="login_item">
        <source>Open at login</source>
        <translation>ログイン時に開く</translation>
    </message>
    <message id="ui_lang">
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message id="advanced">
        <source>Advanced</source>
        <translation>詳細設定</translation>
    </message>
    <message id="mode_passthrough">
        <source>Your own voice, untranslated</source>
        <translation>自分の声をそのまま（翻訳なし）</translation>
    </message>
    <message id="mode_tone">
        <source>A test sound for the meeting (440 Hz)</source>
        <translation>会議へのテスト音（440 Hz）</translation>
    </message>
    <message id="mode_off">
        <source>Stopped</source>
        <translation>停止中</translation>
    </message>
    <message id="driver_ok">
        <source>Virtual microphone installed</source>
        <translation>仮想マイクはインストール済み</translation>
    </message>
    <message id="mic_hint">
        <source>For two-way, pick Orvanta as the meeting app’s microphone</source>
        <translation>双方向で使うには、会議アプリのマイクに Orvanta を選んでください</translation>
    </message>
    <message id="err_login_expired">
        <source>Your sign-in expired. Please sign in again</source>
        <translation>ログインの有効期限が切れました。もう一度ログインしてください</translation>
    </message>
    <message id="err_login_required">
        <source>Please sign in first</source>
        <translation>先にログインしてください</translation>
    </message>
    <message id="err_email_code_invalid">
        <source>That code isn’t right</source>
        <translation>コードが正しくありません</translation>
    </message>
    <message id="err_email_code_expired">
        <source>The code expired. Send a new one</source>
        <translation>コードの有効期限が切れました。新しいコードを送信してください</translation>
    </message>
    <message id="err_email_code_attempts_exceeded">
        <source>Too many wrong attempts. Send a new code</source>
        <translation>誤った入力が多すぎます。新しいコードを送信してください</translation>
    </message>
    <message id="err_email_invalid">
        <source>That email address doesn’t look right</source>
        <translation>メールアドレスが正しくないようです</translation>
    </message>
    <message id="err_too_many_requests">
        <source>Too many requests. Try again shortly</source>
        <translation>リクエストが多すぎます。しばらくしてからもう一度お試しください</translation>
    </message>
    <message id="err_points_not_enough">
        <source>Not enough VP. Ask the operator of your Orvanta server for more.</source>
        <translation>VP が足りません。Orvanta サーバーの管理者に追加を依頼してください。</translation>
    </message>
    <message id="err_unsupported_language">
        <source>This line doesn’t support the selected language</source>
        <translation>このラインは選択した言語に対応していません</translation>
    </message>
    <message id="err_insecure_url">
        <source>The server address must start with https:// (plain http:// only works for this computer)</source>
        <translation>サーバーのアドレスは https:// で始まる必要があります（http:// はこのコンピューター上でのみ使えます）</translation>
    </message>
    <message id="err_server">
        <source>Something went wrong (%@). Try again shortly</source>
        <translation>エラーが発生しました（%@）。しばらくしてからもう一度お試しください</translation>
    </message>
    <message id="microphone_converter_failed">
        <source>Cannot create an audio converter for the microphone (input %@ Hz).</source>
        <translation>マイク用の音声変換器を作成できません（入力 %@ Hz）。</translation>
    </message>
    <message id="output_converter_failed">
        <source>Cannot create an audio converter (output %@ Hz).</source>
        <translation>音声変換器を作成できません（出力 %@ Hz）。</translation>
    </message>
    <message id="login_item_remove_failed">
        <source>Cannot remove %@</source>
        <translation>%@ を削除できません</translation>
    </message>
    <message id="login_item_create_failed">
        <source>Cannot create %@</source>
        <translation>%@ を作成できません</translation>
    </message>
    <message id="program_closed_waiting">
        <source>%@ closed — waiting for it…</source>
        <translation>%@ が終了しました — 再開を待っています…</translation>
    </message>
    <message id="program_gone">
        <source>%@ closed and didn’t come back within a minute, so listening stopped.</source>
        <translation>%@ が終了し、1 分以内に再開しなかったため、聞き取りを停止しました。</translation>
    </message>
    <message id="translation_level">
        <source>Translation</source>
        <translation>翻訳音声</translation>
    </message>
    <message id="original_level">
        <source>Original</source>
        <translation>元の音声</translation>
    </message>
    <message id="original_level_hint">
        <source>How loud you still hear the meeting itself under the translation</source>
        <translation>翻訳音声の下で聞こえる会議そのものの音量</translation>
    </message>
    <message id="output_device">
        <source>Play on</source>
        <translation>出力先</translation>
    </message>
    <message id="microphone_device">
        <source>Microphone</source>
        <translation>マイク</translation>
    </message>
    <message id="system_default">
        <source>System default</source>
        <translation>システムの既定</translation>
    </message>
    <message id="device_fell_back">
        <source>“%@” is not available — using the system default until it is back.</source>
        <translation>「%@」が使えません — 戻るまでシステムの既定を使います。</translation>
    </message>
    <message id="create_virtual_mic">
        <source>Create the virtual microphone</source>
        <translation>仮想マイクを作成</translation>
    </message>
    <message id="creating_virtual_mic">
        <source>Creating the virtual microphone…</source>
        <translation>仮想マイクを作成しています…</translation>
    </message>
    <message id="virtual_mic_create_failed">
        <source>The virtual microphone could not be created. Check that the sound server (PulseAudio / PipeWire) is running, then try again.</source>
        <translation>仮想マイクを作成できませんでした。サウンドサーバー（PulseAudio / PipeWire）が動作しているか確認して、もう一度お試しください。</translation>
    </message>
    <message id="level_meter">
        <source>Live level</source>
        <translation>現在の音量</translation>
    </message>
    <message id="sound_server_down">
        <source>The sound server (PulseAudio / PipeWire) isn’t answering. Check that it is running, then start again.</source>
        <translation>サウンドサーバー（PulseAudio / PipeWire）が応答しません。動作しているか確認してから、もう一度開始してください。</translation>
    </message>
    <message id="output_none">
        <source>There are no headphones or speakers to play the translation on. Connect some, then start again.</source>
        <translation>翻訳音声を再生するヘッドホンやスピーカーがありません。接続してから、もう一度開始してください。</translation>
    </message>
    <message id="output_gone">
        <source>The headphones or speakers playing the translation went away. Connect them again or pick another device under “Play on”, then start again.</source>
        <translation>翻訳音声を再生していたヘッドホンまたはスピーカーが外れました。接続し直すか「出力先」で別のデバイスを選んでから、もう一度開始してください。</translation>
    </message>
    <message id="output_failed">
        <source>The translation can’t be played on the chosen device. Pick another device under “Play on”, then start again.</source>
        <translation>選んだデバイスで翻訳音声を再生できません。「出力先」で別のデバイスを選んでから、もう一度開始してください。</translation>
    </message>
    <message id="microphone_none">
        <source>No microphone found. Connect one, then start again.</source>
        <translation>マイクが見つかりません。マイクを接続してから、もう一度開始してください。</translation>
    </message>
    <message id="microphone_gone">
        <source>The microphone went away. Connect it again or pick another one under “Microphone”, then start again.</source>
        <translation>マイクが外れました。接続し直すか「マイク」で別のマイクを選んでから、もう一度開始してください。</translation>
    </message>
    <message id="microphone_failed">
        <source>The microphone can’t be opened. Pick another one under “Microphone”, then start again.</source>
        <translation>マイクを開けません。「マイク」で別のマイクを選んでから、もう一度開始してください。</translation>
    </message>
    <message id="virtual_mic_gone">
        <source>The virtual microphone was removed, so the meeting no longer hears you. Create it again with “Create the virtual microphone”, then start again.</source>
        <translation>仮想マイクが削除されたため、会議の相手にあなたの声が届きません。「仮想マイクを作成」で作り直してから、もう一度開始してください。</translation>
    </message>
    <message id="virtual_mic_failed">
        <source>Orvanta can’t play into the virtual microphone. Create it again with “Create the virtual microphone”, then start again.</source>
        <translation>仮想マイクに音声を送れません。「仮想マイクを作成」で作り直してから、もう一度開始してください。</translation>
    </message>
    <message id="capture_host_broken">
        <source>Orvanta’s audio capture helper can’t be started. Reinstall Orvanta, then start again.</source>
        <translation>Orvanta の音声取り込みヘルパーを起動できません。Orvanta を再インストールしてから、もう一度開始してください。</translation>
    </message>
    <message id="net_offline">
        <source>This computer isn’t connected to a network. Connect it, then try again.</source>
        <translation>このコンピューターはネットワークに接続されていません。接続してから、もう一度お試しください。</translation>
    </message>
    <message id="server_not_found">
        <source>Can’t find your Orvanta server’s address. Check the internet connection and the server address, then try again.</source>
        <translation>Orvanta サーバーのアドレスが見つかりません。インターネット接続とサーバーのアドレスを確認してから、もう一度お試しください。</translation>
    </message>
    <message id="server_refused">
        <source>Your Orvanta server refused the connection; it may not be running. Check the server address, or try again later.</source>
        <translation>Orvanta サーバーが接続を拒否しました。動作していない可能性があります。サーバーのアドレスを確認するか、しばらくしてからもう一度お試しください。</translation>
    </message>
    <message id="server_timeout">
        <source>Your Orvanta server didn’t answer in time. Check the internet connection, then try again.</source>
        <translation>Orvanta サーバーが時間内に応答しませんでした。インターネット接続を確認してから、もう一度お試しください。</translation>
    </message>
    <message id="server_tls">
        <source>A secure connection to your Orvanta server couldn’t be made (its certificate wasn’t accepted). Check the server address, or ask the server’s operator.</source>
        <translation>Orvanta サーバーと安全な接続を確立できませんでした（証明書が受け入れられませんでした）。サーバーのアドレスを確認するか、サーバーの管理者にお問い合わせください。</translation>
    </message>
    <message id="server_closed">
        <source>Your Orvanta server closed the connection before answering. Try again in a moment.</source>
        <translation>Orvanta サーバーが応答前に接続を閉じました。少し待ってから、もう一度お試しください。</translation>
    </message>
    <message id="engine_unreachable">
        <source>Can’t connect to the translation engine. Check the internet connection, then start again.</source>
        <translation>翻訳エンジンに接続できません。インターネット接続を確認してから、もう一度開始してください。</translation>
    </message>
    <message id="engine_not_found">
        <source>Can’t find the translation engine’s address. Check the internet connection, then start again.</source>
        <translation>翻訳エンジンのアドレスが見つかりません。インターネット接続を確認してから、もう一度開始してください。</translation>
    </message>
    <message id="engine_refused">
        <source>The translation engine refused the connection. If you use your own engine key, check it; otherwise start again later.</source>
        <translation>翻訳エンジンが接続を拒否しました。ご自身のエンジンキーを使っている場合はキーを確認してください。そうでなければ、しばらくしてからもう一度開始してください。</translation>
    </message>
    <message id="engine_connect_timeout">
        <source>The translation engine didn’t answer in time. Check the internet connection, then start again.</source>
        <translation>翻訳エンジンが時間内に応答しませんでした。インターネット接続を確認してから、もう一度開始してください。</translation>
    </message>
    <message id="engine_tls">
        <source>A secure connection to the translation engine couldn’t be made. Check the internet connection (a network that inspects traffic can cause this), then start again.</source>
        <translation>翻訳エンジンと安全な接続を確立できませんでした。インターネット接続を確認してから（通信を検査するネットワークが原因のことがあります）、もう一度開始してください。</translation>
    </message>
    <message id="engine_closed">
        <source>The translation engine closed the connection. Start again; if it keeps happening, try again later.</source>
        <translation>翻訳エンジンが接続を閉じました。もう一度開始してください。繰り返し起きる場合は、しばらくしてからお試しください。</translation>
    </message>
    <message id="engine_error">
        <source>The translation engine reported an error and stopped this translation. Start again; if it keeps happening, try again later.</source>
        <translation>翻訳エンジンがエラーを報告し、この翻訳を停止しました。もう一度開始してください。繰り返し起きる場合は、しばらくしてからお試しください。</translation>
    </message>
    <message id="err_engine_unavailable">
        <source>The translation engine isn’t available right now. Try again in a moment.</source>
        <translation>翻訳エンジンは現在利用できません。しばらくしてからもう一度お試しください。</translation>
    </message>
    <message id="err_storage_unavailable">
        <source>Your Orvanta server can’t reach its storage right now. Try again in a moment.</source>
        <translation>Orvanta サーバーが現在ストレージにアクセスできません。しばらくしてからもう一度お試しください。</translation>
    </message>
    <message id="err_server_error">
        <source>Your Orvanta server had a problem. Try again in a moment.</source>
        <translation>Orvanta サーバーで問題が発生しました。しばらくしてからもう一度お試しください。</translation>
    </message>
    <message id="err_account_disabled">
        <source>This account is disabled. Ask the operator of your Orvanta server.</source>
        <translation>このアカウントは無効になっています。Orvanta サーバーの管理者にお問い合わせください。</translation>
    </message>
    <message id="err_engine_unsupported">
        <source>Your Orvanta server doesn’t offer this line. Choose the other line.</source>
        <translation>お使いの Orvanta サーバーはこのラインを提供していません。もう一方のラインを選んでください。</translation>
    </message>
    <message id="err_lane_unknown">
        <source>Your Orvanta server doesn’t offer this line. Choose the other line.</source>
        <translation>お使いの Orvanta サーバーはこのラインを提供していません。もう一方のラインを選んでください。</translation>
    </message>
    <message id="err_not_found">
        <source>This address doesn’t answer like an Orvanta server. Check the server address.</source>
        <translation>このアドレスは Orvanta サーバーとして応答していません。サーバーのアドレスを確認してください。</translation>
    </message>
    <message id="server_unreachable">
        <source>Can’t reach your Orvanta server. Check the connection, then try again.</source>
        <translation>Orvanta サーバーに接続できません。接続を確認してから、もう一度お試しください。</translation>
    </message>
    <message id="retry">
        <source>Try again</source>
        <translation>再試行</translation>
    </message>
    <message id="translation_stopped">
        <source>Translation stopped.</source>
        <translation>翻訳を停止しました。</translation>
    </message>
    <message id="driver_missing_short">
        <source>Virtual microphone not installed</source>
        <translation>仮想マイクが未インストール</translation>
    </message>
    <message id="copied">
        <source>Copied</source>
        <translation>コピーしました</translation>
    </message>
    <message id="way_own_key">
        <source>Use my own API key (Google, Alibaba or OpenAI)</source>
        <translation>自分の API キーを使う（Google、Alibaba または OpenAI）</translation>
    </message>
    <message id="way_server">
        <source>Sign in to an Orvanta server</source>
        <translation>Orvanta サーバーにサインイン</translation>
    </message>
    <message id="own_key_intro">
        <source>Paste one or more API keys: Gemini, DashScope, OpenAI. The key stays on this computer, in the keyring; for each meeting Orvanta asks the provider for a temporary pass made from it, so the key itself never travels with the audio.</source>
        <translation>API キーを 1 つ以上貼り付けてください（Gemini、DashScope、OpenAI）。キーはこのコンピューターのキーリングにだけ保存されます。Orvanta は会議ごとにそのキーで提供元から一時的な許可を受け取るので、キーそのものが音声と一緒に送られることはありません。</translation>
    </message>
    <message id="own_key_gemini">
        <source>Gemini API key</source>
        <translation>Gemini API キー</translation>
    </message>
    <message id="own_key_dashscope">
        <source>DashScope API key</source>
        <translation>DashScope API キー</translation>
    </message>
    <message id="own_key_region">
        <source>Where your DashScope key was made</source>
        <translation>DashScope キーを作成したリージョン</translation>
    </message>
    <message id="region_intl">
        <source>International (Singapore)</source>
        <translation>国際（シンガポール）</translation>
    </message>
    <message id="region_cn">
        <source>Mainland China (Beijing)</source>
        <translation>中国本土（北京）</translation>
    </message>
    <message id="own_key_limit">
        <source>Monthly limit in minutes</source>
        <translation>月間の上限（分）</translation>
    </message>
    <message id="own_key_test">
        <source>Test key</source>
        <translation>キーをテスト</translation>
    </message>
    <message id="own_key_save">
        <source>Save and continue</source>
        <translation>保存して続ける</translation>
    </message>
    <message id="own_key_forget">
        <source>Forget my key</source>
        <translation>キーを削除</translation>
    </message>
    <message id="own_key_testing">
        <source>Testing the key with the provider…</source>
        <translation>プロバイダーでキーをテストしています…</translation>
    </message>
    <message id="own_key_works">
        <source>The key works.</source>
        <translation>キーは使えます。</translation>
    </message>
    <message id="own_key_missing">
        <source>Paste at least one key.</source>
        <translation>キーを少なくとも 1 つ貼り付けてください。</translation>
    </message>
    <message id="own_key_invalid">
        <source>The provider refused this key. Check that you copied the whole key, and for DashScope that it was made in the region you chose.</source>
        <translation>プロバイダーがこのキーを拒否しました。キー全体をコピーしたか、DashScope の場合は選んだリージョンで作成したキーか確認してください。</translation>
    </message>
    <message id="own_key_model">
        <source>This key cannot use the translation model. Enable the model for your key in the provider's console, or use another key.</source>
        <translation>このキーでは翻訳モデルを使えません。プロバイダーのコンソールでキーに対してモデルを有効にするか、別のキーを使ってください。</translation>
    </message>
    <message id="own_key_no_temporary">
        <source>This DashScope region gives no temporary keys, which Orvanta needs. Choose the other region, with a key made there.</source>
        <translation>この DashScope リージョンは Orvanta に必要な一時キーを発行しません。別のリージョンを選び、そこで作成したキーを使ってください。</translation>
    </message>
    <message id="own_key_unreachable">
        <source>Cannot reach the provider. Check this computer's internet connection and try again.</source>
        <translation>プロバイダーに接続できません。このコンピューターのインターネット接続を確認して、もう一度お試しください。</translation>
    </message>
    <message id="own_key_refused">
        <source>The provider did not accept the engine connection. Try again in a moment; if it persists, test the key again.</source>
        <translation>プロバイダーがエンジン接続を受け付けませんでした。少し待ってからもう一度お試しください。続く場合はキーを再テストしてください。</translation>
    </message>
    <message id="own_key_this_run">
        <source>No keyring (Secret Service) is available, so the key is kept for this run only. Start a keyring to keep it.</source>
        <translation>キーリング（Secret Service）が使えないため、キーはこの実行中だけ保持されます。保存するにはキーリングを起動してください。</translation>
    </message>
    <message id="own_key_forgotten">
        <source>Your key was removed from this computer.</source>
        <translation>キーをこのコンピューターから削除しました。</translation>
    </message>
    <message id="server_address">
        <source>Server address</source>
        <translation>サーバーのアドレス</translation>
    </message>
    <message id="server_address_invalid">
        <source>Use an https:// address (plain http:// only for this computer).</source>
        <translation>https:// のアドレスを使ってください（http:// はこのコンピューターのみ）。</translation>
    </message>
    <message id="usage_today_month">
        <source>Today %@ · month %@</source>
        <translation>今日 %@ · 今月 %@</translation>
    </message>
    <message id="err_usage_limit_reached">
        <source>This month's translation limit is reached, so translation stopped. To raise or remove it, change “Monthly limit in minutes” under General, at the bottom of the settings on the left.</source>
        <translation>今月の翻訳の上限に達したため、翻訳を停止しました。上限を上げる・なくすには、左の設定のいちばん下の「一般」で「月間の上限（分）」を変更してください。</translation>
    </message>
    <message id="usage_minutes_of_limit">
        <source>%@/%d min</source>
        <translation>%@/%d 分</translation>
    </message>
    <message id="lane_needs_key">
        <source>Add your %@ API key to use this line.</source>
        <translation>このラインを使うには %@ の API キーを追加してください。</translation>
    </message>
    <message id="meetings">
        <source>Meetings</source>
        <translation>会議の記録</translation>
    </message>
    <message id="meetings_menu">
        <source>Meetings…</source>
        <translation>会議の記録…</translation>
    </message>
    <message id="meetings_back">
        <source>Back</source>
        <translation>戻る</translation>
    </message>
    <message id="meetings_none">
        <source>No saved meetings yet.</source>
        <translation>保存された会議はまだありません。</translation>
    </message>
    <message id="meetings_pick">
        <source>Choose a meeting to read it.</source>
        <translation>会議を選ぶと内容が表示されます。</translation>
    </message>
    <message id="meetings_turns">
        <source>%d turns</source>
        <translation>発言 %d 件</translation>
    </message>
    <message id="meetings_search">
        <source>Search this meeting</source>
        <translation>この会議を検索</translation>
    </message>
    <message id="meetings_rename">
        <source>Rename…</source>
        <translation>名前を変更…</translation>
    </message>
    <message id="meetings_rename_prompt">
        <source>New name for this meeting:</source>
        <translation>この会議の新しい名前:</translation>
    </message>
    <message id="meetings_rename_failed">
        <source>This name cannot be used, or another meeting already has it.</source>
        <translation>この名前は使えないか、ほかの会議がすでに使っています。</translation>
    </message>
    <message id="meetings_delete">
        <source>Move to Trash</source>
        <translation>ゴミ箱に入れる</translation>
    </message>
    <message id="meetings_delete_ask">
        <source>Move “%@” to the trash?</source>
        <translation>「%@」をゴミ箱に入れますか？</translation>
    </message>
    <message id="meetings_delete_failed">
        <source>The meeting could not be moved to the trash.</source>
        <translation>会議をゴミ箱に入れられませんでした。</translation>
    </message>
    <message id="meetings_reveal">
        <source>Show in Folder</source>
        <translation>フォルダで表示</translation>
    </message>
    <message id="meetings_export">
        <source>Export</source>
        <translation>書き出す</translation>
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
        <translation>テキスト</translation>
    </message>
    <message id="track_translation">
        <source>Translation</source>
        <translation>翻訳</translation>
    </message>
    <message id="track_source">
        <source>Original</source>
        <translation>原文</translation>
    </message>
    <message id="track_both">
        <source>Both (two files)</source>
        <translation>両方（2 ファイル）</translation>
    </message>
    <message id="export_failed">
        <source>The export could not be written: %@</source>
        <translation>書き出せませんでした: %@</translation>
    </message>
    <message id="meetings_recording">
        <source>This meeting is still being recorded: stop translating to rename it or move it to the trash.</source>
        <translation>この会議はまだ記録中です。名前の変更やゴミ箱への移動は翻訳を停止してから行えます。</translation>
    </message>
    <message id="speaker_label">
        <source>Speaker %@</source>
        <translation>話者 %@</translation>
    </message>
    <message id="source_with_pid">
        <source>%@ (process %@)</source>
        <translation>%@（プロセス %@）</translation>
    </message>
    <message id="source_ended">
        <source>%@ (ended)</source>
        <translation>%@（終了済み）</translation>
    </message>
    <message id="source_unnamed">
        <source>The chosen program</source>
        <translation>選んだプログラム</translation>
    </message>
    <message id="source_ended_refused">
        <source>%@ has ended. Open it again, or choose another entry in “Listen to”.</source>
        <translation>%@ は終了しています。もう一度開くか、「聞く対象」で別の項目を選んでください。</translation>
    </message>
    <message id="language_name_zh">
        <source>Chinese (Simplified)</source>
        <translation>中国語（簡体字）</translation>
    </message>
    <message id="language_name_zh_tw">
        <source>Chinese (Traditional)</source>
        <translation>中国語（繁体字）</translation>
    </message>
    <message id="language_name_ja">
        <source>Japanese</source>
        <translation>日本語</translation>
    </message>
    <message id="language_name_en">
        <source>English</source>
        <translation>英語</translation>
    </message>
    <message id="language_name_ko">
        <source>Korean</source>
        <translation>韓国語</translation>
    </message>
    <message id="language_name_vi">
        <source>Vietnamese</source>
        <translation>ベトナム語</translation>
    </message>
    <message id="language_name_ne">
        <source>Nepali</source>
        <translation>ネパール語</translation>
    </message>
    <message id="language_name_si">
        <source>Sinhala</source>
        <translation>シンハラ語</translation>
    </message>
    <message id="language_name_id">
        <source>Indonesian</source>
        <translation>インドネシア語</translation>
    </message>
    <message id="language_name_ur">
        <source>Urdu</source>
        <translation>ウルドゥー語</translation>
    </message>
    <message id="language_name_hi">
        <source>Hindi</source>
        <translation>ヒンディー語</translation>
    </message>
    <message id="language_name_th">
        <source>Thai</source>
        <translation>タイ語</translation>
    </message>
    <message id="language_name_fr">
        <source>French</source>
        <translation>フランス語</translation>
    </message>
    <message id="language_name_es">
        <source>Spanish</source>
        <translation>スペイン語</translation>
    </message>
    <message id="language_name_de">
        <source>German</source>
        <translation>ドイツ語</translation>
    </message>
    <message id="language_name_it">
        <source>Italian</source>
        <translation>イタリア語</translation>
    </message>
    <message id="language_name_pt">
        <source>Portuguese</source>
        <translation>ポルトガル語</translation>
    </message>
    <message id="language_name_ru">
        <source>Russian</source>
        <translation>ロシア語</translation>
    </message>
    <message id="language_name_tr">
        <source>Turkish</source>
        <translation>トルコ語</translation>
    </message>
    <message id="language_choose">
        <source>Choose…</source>
        <translation>選択…</translation>
    </message>
    <message id="language_choose_theirs">
        <source>Choose the language they speak under “They speak”, then start.</source>
        <translation>「相手の言語」で相手が話す言語を選んでから開始してください。</translation>
    </message>
    <message id="usage_over_limit">
        <source>%@ · limit reached</source>
        <translation>%@ · 上限に達しました</translation>
    </message>
    <message id="usage_limit_refused">
        <source>This month's limit of %d min is used up, so translation didn't start. To raise or remove it, change “Monthly limit in minutes” under General, at the bottom of the settings on the left.</source>
        <translation>今月の上限 %d 分を使い切ったため、翻訳を開始しませんでした。上限を上げる・なくすには、左の設定のいちばん下の「一般」で「月間の上限（分）」を変更してください。</translation>
    </message>
    <message id="listening_device">
        <source>Headphones or speakers</source>
        <translation>ヘッドホンかスピーカーか</translation>
    </message>
    <message id="listening_headphones">
        <source>Headphones</source>
        <translation>ヘッドホン</translation>
    </message>
    <message id="listening_speakers">
        <source>Speakers</source>
        <translation>スピーカー</translation>
    </message>
    <message id="listening_headphones_hint">
        <source>Headphones: your microphone goes to the translation as it is.</source>
        <translation>ヘッドホン：マイクの音声をそのまま翻訳に送ります。</translation>
    </message>
    <message id="listening_speakers_hint">
        <source>Speakers: the echo of the meeting and of the translation is taken out of your microphone before it is translated.</source>
        <translation>スピーカー：会議と翻訳の音声のエコーをマイクから取り除いてから翻訳します。</translation>
    </message>
    <message id="echo_canceller_failed">
        <source>The echo canceller could not start. Choose Headphones, or start again.</source>
        <translation>エコー除去を開始できませんでした。「ヘッドホン」を選ぶか、もう一度開始してください。</translation>
    </message>
    <message id="glossary_button">
        <source>Glossary…</source>
        <translation>用語集…</translation>
    </message>
    <message id="glossary_title">
        <source>Glossary</source>
        <translation>用語集</translation>
    </message>
    <message id="glossary_intro">
        <source>Terms and the fixed translation the interpreter uses for them, for each language pair.</source>
        <translation>言語の組み合わせごとに、用語とその決まった訳を設定します。翻訳ではこの訳を使います。</translation>
    </message>
    <message id="glossary_pair">
        <source>From %@ into %@</source>
        <translation>%@から%@へ</translation>
    </message>
    <message id="glossary_term">
        <source>Term</source>
        <translation>用語</translation>
    </message>
    <message id="glossary_translation">
        <source>Fixed translation</source>
        <translation>決まった訳</translation>
    </message>
    <message id="glossary_add">
        <source>Add term</source>
        <translation>用語を追加</translation>
    </message>
    <message id="glossary_remove">
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message id="glossary_save">
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message id="glossary_team">
        <source>Your team’s glossary adds %d terms for this pair.</source>
        <translation>チームの用語集により、この組み合わせに %d 件の用語が加わります。</translation>
    </message>
    <message id="glossary_sent">
        <source>The translation engine gets these terms with every session.</source>
        <translation>これらの用語はセッションごとに翻訳エンジンへ送られます。</translation>
    </message>
    <message id="glossary_text_only">
        <source>This line’s model takes no glossary: the spoken translation may differ, but subtitles, the transcript and records use these spellings.</source>
        <translation>このラインのモデルは用語集を受け付けません。音声の訳は異なることがありますが、字幕・会話・記録ではこの表記を使います。</translation>
    </message>
    <message id="err_glossary_invalid">
        <source>Each glossary term needs a translation, on one line, and no term twice.</source>
        <translation>用語にはそれぞれ訳が必要です。1 行で書き、同じ用語を 2 回入れないでください。</translation>
    </message>
    <message id="err_glossary_too_many">
        <source>A glossary holds at most 100 terms per language pair, your team’s included.</source>
        <translation>用語集は言語の組み合わせごとに最大 100 件です（チームの用語を含む）。</translation>
    </message>
    <message id="err_glossary_too_long">
        <source>A glossary term or translation is at most 80 characters long.</source>
        <translation>用語と訳はそれぞれ 80 文字までです。</translation>
    </message>
    <message id="two_way_retrying">
        <source>Translation dropped. Until it is back, the meeting hears your own voice, untranslated. Orvanta keeps reconnecting; press Start to try now.</source>
        <translation>翻訳が途切れました。戻るまで、会議の相手には翻訳されていないあなたの声がそのまま届きます。Orvanta は再接続を続けます。今すぐ試すには「開始」を押してください。</translation>
    </message>
    <message id="two_way_waits_for_virtual_mic">
        <source>Two-way stopped: the virtual microphone went away (the sound server restarted?). It starts again by itself when the virtual microphone is back; if it doesn’t come back, create it again with “Create the virtual microphone”.</source>
        <translation>双方向を停止しました：仮想マイクがなくなりました（サウンドサーバーが再起動した可能性があります）。仮想マイクが戻ると自動で再開します。戻らない場合は「仮想マイクを作成」でもう一度作成してください。</translation>
    </message>
    <message id="own_key_no_limit">
        <source>No limit</source>
        <translation>無制限</translation>
    </message>
    <message id="own_key_where">
        <source>Where do I get a key?</source>
        <translation>キーはどこで入手できますか？</translation>
    </message>
    <message id="restore_tip">
        <source>Stops translating, stops taking sound from the meeting program and your microphone, and sends nothing into the virtual microphone.</source>
        <translation>翻訳を止め、会議アプリとマイクからの音声の取り込みを止め、仮想マイクには何も送りません。</translation>
    </message>
    <message id="vp_explained">
        <source>VP are the points your Orvanta account pays translation time with: this much for every %d s translated.</source>
        <translation>VP は Orvanta アカウントで翻訳時間の支払いに使うポイントです。%d 秒の翻訳ごとにこの分が差し引かれます。</translation>
    </message>
    <message id="promo_explained">
        <source>A lower price for a limited time; the struck-out price is the usual one.</source>
        <translation>期間限定の割引価格です。取り消し線の価格が通常価格です。</translation>
    </message>
    <message id="lane_model_explained">
        <source>The provider's model this line uses; your key's provider bills the time.</source>
        <translation>この回線が使う提供元のモデルです。時間の料金はキーの提供元が請求します。</translation>
    </message>
    <message id="general_title">
        <source>General</source>
        <translation>一般</translation>
    </message>
    <message id="help_about">
        <source>Help and about</source>
        <translation>ヘルプと情報</translation>
    </message>
    <message id="about_version">
        <source>Version %@</source>
        <translation>バージョン %@</translation>
    </message>
    <message id="about_guide">
        <source>Read the guide (README)</source>
        <translation>使い方を読む（README）</translation>
    </message>
    <message id="about_log">
        <source>The event log is kept in this folder:</source>
        <translation>イベントログはこのフォルダーにあります：</translation>
    </message>
    <message id="closed_to_tray">
        <source>Orvanta is still running in the tray.</source>
        <translation>Orvanta はトレイで動き続けています。</translation>
    </message>
    <message id="closed_to_tray_sub">
        <source>Closing the window does not stop a translation. Click the tray icon to open the window again. To quit, choose “Quit Orvanta” in the tray menu, or press Ctrl+Q in the window.</source>
        <translation>ウインドウを閉じても翻訳は止まりません。トレイのアイコンをクリックするとウインドウがまた開きます。終了するには、トレイのメニューで「Orvanta を終了」を選ぶか、ウインドウで Ctrl+Q を押してください。</translation>
    </message>
    <message id="folder_not_opened">
        <source>No file manager could open the folder. It is here:</source>
        <translation>フォルダーを開けるファイルマネージャーがありません。場所はここです：</translation>
    </message>
    <message id="copy_path">
        <source>Copy path</source>
        <translation>パスをコピー</translation>
    </message>
    <message id="virtual_mic_kept">
        <source>“Orvanta Virtual Audio” comes back at every login: creating it added it to your sound server's settings (%@).</source>
        <translation>「Orvanta Virtual Audio」はログインのたびに戻ります。作成したときにサウンドサーバーの設定（%@）に追加されました。</translation>
    </message>
    <message id="virtual_mic_remove">
        <source>Remove the virtual microphone</source>
        <translation>仮想マイクを削除</translation>
    </message>
    <message id="virtual_mic_remove_failed">
        <source>The virtual microphone could not be removed. The event log (Help and about) says why.</source>
        <translation>仮想マイクを削除できませんでした。理由はイベントログ（ヘルプと情報）にあります。</translation>
    </message>
    <message id="create_virtual_mic_tip">
        <source>Adds “Orvanta Virtual Audio” to your sound server, and to its settings so it is there after every login. General, below, can remove it again.</source>
        <translation>「Orvanta Virtual Audio」をサウンドサーバーとその設定に追加し、ログインのたびに使えるようにします。下の「一般」でまた削除できます。</translation>
    </message>
    <message id="lane_openai">
        <source>Adaptive Voice Translation</source>
        <translation>適応型音声翻訳</translation>
    </message>
    <message id="lane_openai_sub">
        <source>Follows the speaker’s tone and detects the spoken language by itself</source>
        <translation>話し手の口調に合わせ、話されている言語を自動で判別</translation>
    </message>
    <message id="own_key_openai">
        <source>OpenAI API key</source>
        <translation>OpenAI API キー</translation>
    </message>
    <message id="own_key_region_refused">
        <source>The provider does not offer its service in your country or region. Use the key of another line instead.</source>
        <translation>プロバイダーはお住まいの国や地域でサービスを提供していません。代わりにほかのラインのキーを使ってください。</translation>
    </message>
    <message id="own_key_rate_limited">
        <source>The provider is limiting requests for this key right now. Wait a minute, then test again.</source>
        <translation>プロバイダーが現在このキーのリクエストを制限しています。1 分ほど待ってから、もう一度テストしてください。</translation>
    </message>
    <message id="own_key_no_credit">
        <source>This key’s account has no credit left or has reached its spending limit. Add credit in the provider’s billing settings, or use another key.</source>
        <translation>このキーのアカウントはクレジットが残っていないか、利用上限に達しています。プロバイダーの請求設定でクレジットを追加するか、別のキーを使ってください。</translation>
    </message>
    <message id="own_key_voice">
        <source>Translation voice (%1)</source>
        <translation>翻訳の音声（%1）</translation>
    </message>
    <message id="voice_default">
        <source>Default</source>
        <translation>既定</translation>
    </message>
</context>
</TS>
