<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh" sourcelanguage="en">
<context>
    <name></name>
    <message id="capture_silent">
        <source>No meeting audio received yet. Check that someone is speaking. If it stays silent, check the selected app and the sound server (PulseAudio / PipeWire).</source>
        <translation>尚未收到会议音频。请确认有人在说话。如果一直没有声音，请检查所选应用和声音服务（PulseAudio / PipeWire）。</translation>
    </message>
    <message id="capture_starting_slow">
        <source>System audio capture is not ready yet. Check that the sound server (PulseAudio / PipeWire) is running, or stop and start again.</source>
        <translation>系统音频采集尚未就绪。请确认声音服务（PulseAudio / PipeWire）正在运行，或停止后重新开始。</translation>
    </message>
    <message id="overlay_locked">
        <source>Lock subtitle position</source>
        <translation>锁定字幕位置</translation>
    </message>
    <message id="overlay_locked_hint">
        <source>Unlock to drag the subtitles. When locked, clicks pass through to the video.</source>
        <translation>解锁后可拖动字幕。锁定时，点击会穿透到下方的视频。</translation>
    </message>
    <message id="capture_failed">
        <source>Meeting audio capture stopped. Check the selected app and start again. If needed, check that the sound server (PulseAudio / PipeWire) is running.</source>
        <translation>会议音频采集已停止。请检查所选应用后重新开始。如有需要，请确认声音服务（PulseAudio / PipeWire）正在运行。</translation>
    </message>
    <message id="app_sub">
        <source>Meeting interpreter · Linux</source>
        <translation>会议同传 · Linux</translation>
    </message>
    <message id="login_title">
        <source>Sign in to Orvanta</source>
        <translation>登录 Orvanta</translation>
    </message>
    <message id="login_sub">
        <source>Your account and VP balance are kept on the Orvanta server.</source>
        <translation>你的账号和 VP 余额保存在 Orvanta 服务器上。</translation>
    </message>
    <message id="email_ph">
        <source>Email</source>
        <translation>邮箱</translation>
    </message>
    <message id="code_ph">
        <source>12-digit code</source>
        <translation>12 位验证码</translation>
    </message>
    <message id="send_code">
        <source>Send code</source>
        <translation>发送验证码</translation>
    </message>
    <message id="resend_in">
        <source>Resend in %ds</source>
        <translation>%d 秒后重发</translation>
    </message>
    <message id="login">
        <source>Sign in</source>
        <translation>登录</translation>
    </message>
    <message id="code_sent">
        <source>Code sent to %@ — valid for 5 minutes</source>
        <translation>验证码已发送至 %@，5 分钟内有效</translation>
    </message>
    <message id="note_no_code">
        <source>No code? The server may send codes only to addresses its operator added. Ask the operator of your Orvanta server — they also give VP.</source>
        <translation>收不到验证码？服务器可能只向管理员添加过的邮箱发送验证码。请联系你的 Orvanta 服务器管理员，VP 也由其发放。</translation>
    </message>
    <message id="logout">
        <source>Sign out</source>
        <translation>退出登录</translation>
    </message>
    <message id="not_logged_in">
        <source>Not signed in</source>
        <translation>未登录</translation>
    </message>
    <message id="lane_title">
        <source>Translation line</source>
        <translation>翻译线路</translation>
    </message>
    <message id="lane_fast">
        <source>Fast Live Translation</source>
        <translation>极速同传</translation>
    </message>
    <message id="lane_fast_sub">
        <source>Low latency, quicker translations</source>
        <translation>低延迟，翻译更快</translation>
    </message>
    <message id="lane_expressive">
        <source>Expressive Voice Translation</source>
        <translation>情感语音翻译</translation>
    </message>
    <message id="lane_expressive_sub">
        <source>Voice that aims to match the speaker’s gender and emotion</source>
        <translation>声音尽量贴合说话人的性别与情绪</translation>
    </message>
    <message id="price_per_unit">
        <source>%@ VP / %ds</source>
        <translation>%@ VP / %d 秒</translation>
    </message>
    <message id="promo">
        <source>Limited offer</source>
        <translation>限时优惠</translation>
    </message>
    <message id="lane_unsupported">
        <source>No %@</source>
        <translation>不支持 %@</translation>
    </message>
    <message id="my_lang">
        <source>I speak</source>
        <translation>我说</translation>
    </message>
    <message id="their_lang">
        <source>They speak</source>
        <translation>对方说</translation>
    </message>
    <message id="swap">
        <source>Swap</source>
        <translation>互换</translation>
    </message>
    <message id="mode_title">
        <source>Mode</source>
        <translation>模式</translation>
    </message>
    <message id="mode_listen">
        <source>Listen only</source>
        <translation>仅收听</translation>
    </message>
    <message id="mode_listen_sub">
        <source>Their words, translated, in your headphones. Your microphone is untouched — nobody in the meeting can tell.</source>
        <translation>对方的话翻译后在你的耳机里播放。你的麦克风不受影响——会议中没有人会察觉。</translation>
    </message>
    <message id="mode_duplex">
        <source>Two-way</source>
        <translation>双向</translation>
    </message>
    <message id="mode_duplex_sub">
        <source>Also sends your words, translated, into the meeting. Set the microphone in Zoom / Teams / WeChat to “Orvanta Virtual Audio”.</source>
        <translation>同时把你的话翻译后送入会议。请在 Zoom / Teams / WeChat 中将麦克风设为“Orvanta Virtual Audio”。</translation>
    </message>
    <message id="driver_missing">
        <source>The virtual microphone isn’t installed, so two-way is unavailable. Press “Create the virtual microphone” under “In your headphones”.</source>
        <translation>虚拟麦克风未安装，无法使用双向模式。请点按“耳机中”下方的“创建虚拟麦克风”。</translation>
    </message>
    <message id="source_title">
        <source>Listen to</source>
        <translation>收听来源</translation>
    </message>
    <message id="source_system">
        <source>Whole system (all audio)</source>
        <translation>整个系统（全部音频）</translation>
    </message>
    <message id="refresh">
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message id="overlay">
        <source>Floating subtitles</source>
        <translation>悬浮字幕</translation>
    </message>
    <message id="listen_title">
        <source>In your headphones</source>
        <translation>耳机中</translation>
    </message>
    <message id="translation_volume">
        <source>Translation volume</source>
        <translation>翻译音量</translation>
    </message>
    <message id="mute_original">
        <source>Mute the original, hear only the translation</source>
        <translation>静音原声，只听翻译</translation>
    </message>
    <message id="mute_original_sub">
        <source>The meeting’s own audio is muted while running and comes back on Stop or quit.</source>
        <translation>运行期间会议原声会被静音，停止或退出后恢复。</translation>
    </message>
    <message id="save_record">
        <source>Save meeting records</source>
        <translation>保存会议记录</translation>
    </message>
    <message id="open_records">
        <source>Open records folder</source>
        <translation>打开记录文件夹</translation>
    </message>
    <message id="record_note">
        <source>Records stay on this computer in Documents/Orvanta and are never uploaded.</source>
        <translation>记录仅保存在这台电脑的 Documents/Orvanta 中，绝不会上传。</translation>
    </message>
    <message id="cost_est">
        <source>about %@ VP / min</source>
        <translation>约 %@ VP / 分钟</translation>
    </message>
    <message id="start_listen">
        <source>Start listening</source>
        <translation>开始收听</translation>
    </message>
    <message id="start_duplex">
        <source>Start two-way</source>
        <translation>开始双向</translation>
    </message>
    <message id="stop">
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message id="status_idle">
        <source>Not started</source>
        <translation>未开始</translation>
    </message>
    <message id="status_starting">
        <source>Connecting…</source>
        <translation>正在连接…</translation>
    </message>
    <message id="status_live">
        <source>Translating</source>
        <translation>翻译中</translation>
    </message>
    <message id="status_reconnecting">
        <source>Connection lost — reconnecting (attempt %d)…</source>
        <translation>连接中断，正在重连（第 %d 次）…</translation>
    </message>
    <message id="status_stopped">
        <source>Stopped</source>
        <translation>已停止</translation>
    </message>
    <message id="them">
        <source>Them</source>
        <translation>对方</translation>
    </message>
    <message id="me">
        <source>Me</source>
        <translation>我</translation>
    </message>
    <message id="empty_conv">
        <source>Once started, both sides of the conversation appear here in both languages.</source>
        <translation>开始后，双方的对话会以两种语言显示在这里。</translation>
    </message>
    <message id="headset_tip">
        <source>Use headphones — on speakers the microphone picks up the translation again.</source>
        <translation>请使用耳机——用扬声器时，麦克风会再次收录翻译的声音。</translation>
    </message>
    <message id="copy_all">
        <source>Copy all</source>
        <translation>全部复制</translation>
    </message>
    <message id="clear">
        <source>Clear</source>
        <translation>清空</translation>
    </message>
    <message id="open_log">
        <source>Open log</source>
        <translation>打开日志</translation>
    </message>
    <message id="restore">
        <source>Restore everything</source>
        <translation>全部恢复</translation>
    </message>
    <message id="restored">
        <source>Everything stopped: no translation, nothing taken from the meeting program or your microphone, and nothing goes into the virtual microphone.
If Zoom / WeChat still has Orvanta as its microphone, switch it back to the built-in one.</source>
        <translation>已全部停止：不再翻译，不再从会议程序或你的麦克风取声音，也不再向虚拟麦克风送任何声音。
如果 Zoom / WeChat 仍在使用 Orvanta 作为麦克风，请切换回内置麦克风。</translation>
    </message>
    <message id="fell_back_duplex">
        <source>Translation dropped. The meeting now hears your own voice, untranslated. Press Start to translate again.</source>
        <translation>翻译中断。会议中的人现在听到的是你未经翻译的原声。按“开始”可重新翻译。</translation>
    </message>
    <message id="fell_back_listen">
        <source>Translation dropped and stopped. Your microphone was never changed.</source>
        <translation>翻译中断并已停止。你的麦克风从未被更改。</translation>
    </message>
    <message id="out_of_vp">
        <source>Out of VP — translation stopped. Ask the operator of your Orvanta server for more.</source>
        <translation>VP 已用完——翻译已停止。请向你的 Orvanta 服务器管理员申请更多 VP。</translation>
    </message>
    <message id="vp_too_low">
        <source>You need more than %d VP to start. Ask the operator of your Orvanta server for more.</source>
        <translation>需要超过 %d VP 才能开始。请向你的 Orvanta 服务器管理员申请更多 VP。</translation>
    </message>
    <message id="lane_failed">
        <source>Translation (%@) couldn't connect: %@</source>
        <translation>翻译（%@）无法连接：%@</translation>
    </message>
    <message id="engine_address_invalid">
        <source>Invalid engine address.</source>
        <translation>引擎地址无效。</translation>
    </message>
    <message id="engine_address_insecure">
        <source>Refusing to open the unencrypted engine address of %@: only wss:// is allowed outside this computer.</source>
        <translation>拒绝打开 %@ 的未加密引擎地址：本机以外只允许 wss://。</translation>
    </message>
    <message id="engine_setup_timeout">
        <source>The engine did not accept the setup within %d seconds.</source>
        <translation>引擎未在 %d 秒内接受设置。</translation>
    </message>
    <message id="engine_setup_refused">
        <source>The translation engine refused the settings of this translation. Start again; if it keeps happening, choose other languages.</source>
        <translation>翻译引擎拒绝了本次翻译的设置。请重新开始；如果反复出现，请选择其他语言。</translation>
    </message>
    <message id="quit_warn_title">
        <source>They won’t hear you after quitting</source>
        <translation>退出后对方将听不到你</translation>
    </message>
    <message id="quit_warn_body">
        <source>If Zoom, WeChat or another app still uses Orvanta as its microphone, it will get silence once this quits. Switch it back to the built-in microphone.</source>
        <translation>如果 Zoom、WeChat 或其他应用仍在使用 Orvanta 作为麦克风，退出后它将只收到静音。请切换回内置麦克风。</translation>
    </message>
    <message id="quit_anyway">
        <source>Quit anyway</source>
        <translation>仍然退出</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message id="quit_app">
        <source>Quit Orvanta</source>
        <translation>退出 Orvanta</translation>
    </message>
    <message id="menu_open">
        <source>Open Orvanta</source>
        <translation>打开 Orvanta</translation>
    </message>
    <message id="login_item">
        <source>Open at login</source>
        <translation>登录系统时自动打开</translation>
    </message>
    <message id="ui_lang">
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message id="advanced">
        <source>Advanced</source>
        <translation>高级</translation>
    </message>
    <message id="mode_passthrough">
        <source>Your own voice, untranslated</source>
        <translation>你的原声，不翻译</translation>
    </message>
    <message id="mode_tone">
        <source>A test sound for the meeting (440 Hz)</source>
        <translation>给会议的测试音（440 Hz）</translation>
    </message>
    <message id="mode_off">
        <source>Stopped</source>
        <translation>已停止</translation>
    </message>
    <message id="driver_ok">
        <source>Virtual microphone installed</source>
        <translation>虚拟麦克风已安装</translation>
    </message>
    <message id="mic_hint">
        <source>For two-way, pick Orvanta as the meeting app’s microphone</source>
        <translation>使用双向模式时，请在会议应用中选择 Orvanta 作为麦克风</translation>
    </message>
    <message id="err_login_expired">
        <source>Your sign-in expired. Please sign in again</source>
        <translation>登录已过期，请重新登录</translation>
    </message>
    <message id="err_login_required">
        <source>Please sign in first</source>
        <translation>请先登录</translation>
    </message>
    <message id="err_email_code_invalid">
        <source>That code isn’t right</source>
        <translation>验证码不正确</translation>
    </message>
    <message id="err_email_code_expired">
        <source>The code expired. Send a new one</source>
        <translation>验证码已过期，请重新发送</translation>
    </message>
    <message id="err_email_code_attempts_exceeded">
        <source>Too many wrong attempts. Send a new code</source>
        <translation>错误次数过多，请重新发送验证码</translation>
    </message>
    <message id="err_email_invalid">
        <source>That email address doesn’t look right</source>
        <translation>邮箱地址格式不正确</translation>
    </message>
    <message id="err_too_many_requests">
        <source>Too many requests. Try again shortly</source>
        <translation>请求过于频繁，请稍后再试</translation>
    </message>
    <message id="err_points_not_enough">
        <source>Not enough VP. Ask the operator of your Orvanta server for more.</source>
        <translation>VP 不足。请向你的 Orvanta 服务器管理员申请更多 VP。</translation>
    </message>
    <message id="err_unsupported_language">
        <source>This line doesn’t support the selected language</source>
        <translation>该线路不支持所选语言</translation>
    </message>
    <message id="err_insecure_url">
        <source>The server address must start with https:// (plain http:// only works for this computer)</source>
        <translation>服务器地址必须以 https:// 开头（http:// 仅可用于本机）</translation>
    </message>
    <message id="err_server">
        <source>Something went wrong (%@). Try again shortly</source>
        <translation>出错了（%@），请稍后再试</translation>
    </message>
    <message id="microphone_converter_failed">
        <source>Cannot create an audio converter for the microphone (input %@ Hz).</source>
        <translation>无法为麦克风创建音频转换器（输入 %@ Hz）。</translation>
    </message>
    <message id="output_converter_failed">
        <source>Cannot create an audio converter (output %@ Hz).</source>
        <translation>无法创建音频转换器（输出 %@ Hz）。</translation>
    </message>
    <message id="login_item_remove_failed">
        <source>Cannot remove %@</source>
        <translation>无法删除 %@</translation>
    </message>
    <message id="login_item_create_failed">
        <source>Cannot create %@</source>
        <translation>无法创建 %@</translation>
    </message>
    <message id="program_closed_waiting">
        <source>%@ closed — waiting for it…</source>
        <translation>%@ 已关闭 — 正在等待它重新出现…</translation>
    </message>
    <message id="program_gone">
        <source>%@ closed and didn’t come back within a minute, so listening stopped.</source>
        <translation>%@ 已关闭，一分钟内没有重新出现，因此已停止收听。</translation>
    </message>
    <message id="translation_level">
        <source>Translation</source>
        <translation>译音</translation>
    </message>
    <message id="original_level">
        <source>Original</source>
        <translation>原声</translation>
    </message>
    <message id="original_level_hint">
        <source>How loud you still hear the meeting itself under the translation</source>
        <translation>在译音之下仍能听到的会议原声音量</translation>
    </message>
    <message id="output_device">
        <source>Play on</source>
        <translation>播放设备</translation>
    </message>
    <message id="microphone_device">
        <source>Microphone</source>
        <translation>麦克风</translation>
    </message>
    <message id="system_default">
        <source>System default</source>
        <translation>系统默认</translation>
    </message>
    <message id="device_fell_back">
        <source>“%@” is not available — using the system default until it is back.</source>
        <translation>“%@”不可用 — 在它恢复之前使用系统默认设备。</translation>
    </message>
    <message id="create_virtual_mic">
        <source>Create the virtual microphone</source>
        <translation>创建虚拟麦克风</translation>
    </message>
    <message id="creating_virtual_mic">
        <source>Creating the virtual microphone…</source>
        <translation>正在创建虚拟麦克风…</translation>
    </message>
    <message id="virtual_mic_create_failed">
        <source>The virtual microphone could not be created. Check that the sound server (PulseAudio / PipeWire) is running, then try again.</source>
        <translation>无法创建虚拟麦克风。请确认声音服务（PulseAudio / PipeWire）正在运行，然后重试。</translation>
    </message>
    <message id="level_meter">
        <source>Live level</source>
        <translation>实时音量</translation>
    </message>
    <message id="sound_server_down">
        <source>The sound server (PulseAudio / PipeWire) isn’t answering. Check that it is running, then start again.</source>
        <translation>声音服务（PulseAudio / PipeWire）没有响应。请确认它正在运行，然后重新开始。</translation>
    </message>
    <message id="output_none">
        <source>There are no headphones or speakers to play the translation on. Connect some, then start again.</source>
        <translation>没有可播放译音的耳机或扬声器。请连接后重新开始。</translation>
    </message>
    <message id="output_gone">
        <source>The headphones or speakers playing the translation went away. Connect them again or pick another device under “Play on”, then start again.</source>
        <translation>播放译音的耳机或扬声器已断开。请重新连接，或在“播放设备”中选择其他设备，然后重新开始。</translation>
    </message>
    <message id="output_failed">
        <source>The translation can’t be played on the chosen device. Pick another device under “Play on”, then start again.</source>
        <translation>无法在所选设备上播放译音。请在“播放设备”中选择其他设备，然后重新开始。</translation>
    </message>
    <message id="microphone_none">
        <source>No microphone found. Connect one, then start again.</source>
        <translation>没有找到麦克风。请连接一个，然后重新开始。</translation>
    </message>
    <message id="microphone_gone">
        <source>The microphone went away. Connect it again or pick another one under “Microphone”, then start again.</source>
        <translation>麦克风已断开。请重新连接，或在“麦克风”中选择其他麦克风，然后重新开始。</translation>
    </message>
    <message id="microphone_failed">
        <source>The microphone can’t be opened. Pick another one under “Microphone”, then start again.</source>
        <translation>无法打开麦克风。请在“麦克风”中选择其他麦克风，然后重新开始。</translation>
    </message>
    <message id="virtual_mic_gone">
        <source>The virtual microphone was removed, so the meeting no longer hears you. Create it again with “Create the virtual microphone”, then start again.</source>
        <translation>虚拟麦克风已被移除，会议中的人听不到你了。请点击“创建虚拟麦克风”重新创建，然后重新开始。</translation>
    </message>
    <message id="virtual_mic_failed">
        <source>Orvanta can’t play into the virtual microphone. Create it again with “Create the virtual microphone”, then start again.</source>
        <translation>无法向虚拟麦克风输出声音。请点击“创建虚拟麦克风”重新创建，然后重新开始。</translation>
    </message>
    <message id="capture_host_broken">
        <source>Orvanta’s audio capture helper can’t be started. Reinstall Orvanta, then start again.</source>
        <translation>无法启动 Orvanta 的音频采集助手。请重新安装 Orvanta，然后重新开始。</translation>
    </message>
    <message id="net_offline">
        <source>This computer isn’t connected to a network. Connect it, then try again.</source>
        <translation>这台电脑没有连接网络。请连接网络后重试。</translation>
    </message>
    <message id="server_not_found">
        <source>Can’t find your Orvanta server’s address. Check the internet connection and the server address, then try again.</source>
        <translation>找不到你的 Orvanta 服务器地址。请检查网络连接和服务器地址后重试。</translation>
    </message>
    <message id="server_refused">
        <source>Your Orvanta server refused the connection; it may not be running. Check the server address, or try again later.</source>
        <translation>你的 Orvanta 服务器拒绝了连接，可能没有在运行。请检查服务器地址，或稍后重试。</translation>
    </message>
    <message id="server_timeout">
        <source>Your Orvanta server didn’t answer in time. Check the internet connection, then try again.</source>
        <translation>你的 Orvanta 服务器没有及时应答。请检查网络连接后重试。</translation>
    </message>
    <message id="server_tls">
        <source>A secure connection to your Orvanta server couldn’t be made (its certificate wasn’t accepted). Check the server address, or ask the server’s operator.</source>
        <translation>无法与你的 Orvanta 服务器建立安全连接（其证书未被接受）。请检查服务器地址，或联系服务器的管理员。</translation>
    </message>
    <message id="server_closed">
        <source>Your Orvanta server closed the connection before answering. Try again in a moment.</source>
        <translation>你的 Orvanta 服务器在应答前关闭了连接。请稍后重试。</translation>
    </message>
    <message id="engine_unreachable">
        <source>Can’t connect to the translation engine. Check the internet connection, then start again.</source>
        <translation>无法连接翻译引擎。请检查网络连接后重新开始。</translation>
    </message>
    <message id="engine_not_found">
        <source>Can’t find the translation engine’s address. Check the internet connection, then start again.</source>
        <translation>找不到翻译引擎的地址。请检查网络连接后重新开始。</translation>
    </message>
    <message id="engine_refused">
        <source>The translation engine refused the connection. If you use your own engine key, check it; otherwise start again later.</source>
        <translation>翻译引擎拒绝了连接。如果你使用自己的引擎密钥，请检查它；否则请稍后重新开始。</translation>
    </message>
    <message id="engine_connect_timeout">
        <source>The translation engine didn’t answer in time. Check the internet connection, then start again.</source>
        <translation>翻译引擎没有及时应答。请检查网络连接后重新开始。</translation>
    </message>
    <message id="engine_tls">
        <source>A secure connection to the translation engine couldn’t be made. Check the internet connection (a network that inspects traffic can cause this), then start again.</source>
        <translation>无法与翻译引擎建立安全连接。请检查网络连接（会检查流量的网络可能导致此问题），然后重新开始。</translation>
    </message>
    <message id="engine_closed">
        <source>The translation engine closed the connection. Start again; if it keeps happening, try again later.</source>
        <translation>翻译引擎关闭了连接。请重新开始；如果反复出现，请稍后再试。</translation>
    </message>
    <message id="engine_error">
        <source>The translation engine reported an error and stopped this translation. Start again; if it keeps happening, try again later.</source>
        <translation>翻译引擎报告了错误，本次翻译已停止。请重新开始；如果反复出现，请稍后再试。</translation>
    </message>
    <message id="err_engine_unavailable">
        <source>The translation engine isn’t available right now. Try again in a moment.</source>
        <translation>翻译引擎暂时不可用，请稍后再试。</translation>
    </message>
    <message id="err_storage_unavailable">
        <source>Your Orvanta server can’t reach its storage right now. Try again in a moment.</source>
        <translation>你的 Orvanta 服务器暂时无法访问其存储，请稍后再试。</translation>
    </message>
    <message id="err_server_error">
        <source>Your Orvanta server had a problem. Try again in a moment.</source>
        <translation>你的 Orvanta 服务器出现问题，请稍后再试。</translation>
    </message>
    <message id="err_account_disabled">
        <source>This account is disabled. Ask the operator of your Orvanta server.</source>
        <translation>此账户已被停用。请联系你的 Orvanta 服务器管理员。</translation>
    </message>
    <message id="err_engine_unsupported">
        <source>Your Orvanta server doesn’t offer this line. Choose the other line.</source>
        <translation>你的 Orvanta 服务器不提供此线路，请选择另一条线路。</translation>
    </message>
    <message id="err_lane_unknown">
        <source>Your Orvanta server doesn’t offer this line. Choose the other line.</source>
        <translation>你的 Orvanta 服务器不提供此线路，请选择另一条线路。</translation>
    </message>
    <message id="err_not_found">
        <source>This address doesn’t answer like an Orvanta server. Check the server address.</source>
        <translation>该地址的应答不像 Orvanta 服务器，请检查服务器地址。</translation>
    </message>
    <message id="server_unreachable">
        <source>Can’t reach your Orvanta server. Check the connection, then try again.</source>
        <translation>无法连接你的 Orvanta 服务器。请检查网络连接后重试。</translation>
    </message>
    <message id="retry">
        <source>Try again</source>
        <translation>重试</translation>
    </message>
    <message id="translation_stopped">
        <source>Translation stopped.</source>
        <translation>翻译已停止。</translation>
    </message>
    <message id="driver_missing_short">
        <source>Virtual microphone not installed</source>
        <translation>未安装虚拟麦克风</translation>
    </message>
    <message id="copied">
        <source>Copied</source>
        <translation>已复制</translation>
    </message>
    <message id="way_own_key">
        <source>Use my own API key (Google, Alibaba or OpenAI)</source>
        <translation>使用我自己的 API 密钥（Google、阿里云或 OpenAI）</translation>
    </message>
    <message id="way_server">
        <source>Sign in to an Orvanta server</source>
        <translation>登录 Orvanta 服务器</translation>
    </message>
    <message id="own_key_intro">
        <source>Paste one or more API keys: Gemini, DashScope, OpenAI. The key stays on this computer, in the keyring; for each meeting Orvanta asks the provider for a temporary pass made from it, so the key itself never travels with the audio.</source>
        <translation>粘贴一个或多个 API 密钥：Gemini、DashScope、OpenAI。密钥只保存在本机的钥匙环中；每次会议，Orvanta 用它向服务商申请一个临时通行证，密钥本身不会随音频发送。</translation>
    </message>
    <message id="own_key_gemini">
        <source>Gemini API key</source>
        <translation>Gemini API 密钥</translation>
    </message>
    <message id="own_key_dashscope">
        <source>DashScope API key</source>
        <translation>DashScope API 密钥</translation>
    </message>
    <message id="own_key_region">
        <source>Where your DashScope key was made</source>
        <translation>你的 DashScope 密钥所属地域</translation>
    </message>
    <message id="region_intl">
        <source>International (Singapore)</source>
        <translation>国际（新加坡）</translation>
    </message>
    <message id="region_cn">
        <source>Mainland China (Beijing)</source>
        <translation>中国内地（北京）</translation>
    </message>
    <message id="own_key_limit">
        <source>Monthly limit in minutes</source>
        <translation>每月上限（分钟）</translation>
    </message>
    <message id="own_key_test">
        <source>Test key</source>
        <translation>测试密钥</translation>
    </message>
    <message id="own_key_save">
        <source>Save and continue</source>
        <translation>保存并继续</translation>
    </message>
    <message id="own_key_forget">
        <source>Forget my key</source>
        <translation>忘记我的密钥</translation>
    </message>
    <message id="own_key_testing">
        <source>Testing the key with the provider…</source>
        <translation>正在向服务商测试密钥…</translation>
    </message>
    <message id="own_key_works">
        <source>The key works.</source>
        <translation>密钥可用。</translation>
    </message>
    <message id="own_key_missing">
        <source>Paste at least one key.</source>
        <translation>请至少粘贴一个密钥。</translation>
    </message>
    <message id="own_key_invalid">
        <source>The provider refused this key. Check that you copied the whole key, and for DashScope that it was made in the region you chose.</source>
        <translation>服务商拒绝了此密钥。请确认完整复制了密钥；DashScope 密钥还需属于所选地域。</translation>
    </message>
    <message id="own_key_model">
        <source>This key cannot use the translation model. Enable the model for your key in the provider's console, or use another key.</source>
        <translation>此密钥无法使用翻译模型。请在服务商控制台为密钥开通该模型，或换用其他密钥。</translation>
    </message>
    <message id="own_key_no_temporary">
        <source>This DashScope region gives no temporary keys, which Orvanta needs. Choose the other region, with a key made there.</source>
        <translation>此 DashScope 地域不提供 Orvanta 所需的临时密钥。请选择另一个地域，并使用在那里创建的密钥。</translation>
    </message>
    <message id="own_key_unreachable">
        <source>Cannot reach the provider. Check this computer's internet connection and try again.</source>
        <translation>无法连接服务商。请检查本机的网络连接后重试。</translation>
    </message>
    <message id="own_key_refused">
        <source>The provider did not accept the engine connection. Try again in a moment; if it persists, test the key again.</source>
        <translation>服务商未接受引擎连接。请稍后重试；如仍失败，请重新测试密钥。</translation>
    </message>
    <message id="own_key_this_run">
        <source>No keyring (Secret Service) is available, so the key is kept for this run only. Start a keyring to keep it.</source>
        <translation>没有可用的钥匙环（Secret Service），密钥仅在本次运行中保留。启动钥匙环即可保存。</translation>
    </message>
    <message id="own_key_forgotten">
        <source>Your key was removed from this computer.</source>
        <translation>你的密钥已从本机删除。</translation>
    </message>
    <message id="server_address">
        <source>Server address</source>
        <translation>服务器地址</translation>
    </message>
    <message id="server_address_invalid">
        <source>Use an https:// address (plain http:// only for this computer).</source>
        <translation>请使用 https:// 地址（仅本机可用 http://）。</translation>
    </message>
    <message id="usage_today_month">
        <source>Today %@ · month %@</source>
        <translation>今天 %@ · 本月 %@</translation>
    </message>
    <message id="err_usage_limit_reached">
        <source>This month's translation limit is reached, so translation stopped. To raise or remove it, change “Monthly limit in minutes” under General, at the bottom of the settings on the left.</source>
        <translation>已达到本月翻译上限，翻译已停止。如需提高或取消上限，请在左侧设置底部的“通用”中修改“每月上限（分钟）”。</translation>
    </message>
    <message id="usage_minutes_of_limit">
        <source>%@/%d min</source>
        <translation>%@/%d 分钟</translation>
    </message>
    <message id="lane_needs_key">
        <source>Add your %@ API key to use this line.</source>
        <translation>添加 %@ API 密钥后即可使用此线路。</translation>
    </message>
    <message id="meetings">
        <source>Meetings</source>
        <translation>会议记录</translation>
    </message>
    <message id="meetings_menu">
        <source>Meetings…</source>
        <translation>会议记录…</translation>
    </message>
    <message id="meetings_back">
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message id="meetings_none">
        <source>No saved meetings yet.</source>
        <translation>还没有保存的会议。</translation>
    </message>
    <message id="meetings_pick">
        <source>Choose a meeting to read it.</source>
        <translation>选择一个会议即可阅读。</translation>
    </message>
    <message id="meetings_turns">
        <source>%d turns</source>
        <translation>%d 条发言</translation>
    </message>
    <message id="meetings_search">
        <source>Search this meeting</source>
        <translation>在此会议中搜索</translation>
    </message>
    <message id="meetings_rename">
        <source>Rename…</source>
        <translation>重命名…</translation>
    </message>
    <message id="meetings_rename_prompt">
        <source>New name for this meeting:</source>
        <translation>此会议的新名称：</translation>
    </message>
    <message id="meetings_rename_failed">
        <source>This name cannot be used, or another meeting already has it.</source>
        <translation>无法使用此名称，或已有其他会议使用。</translation>
    </message>
    <message id="meetings_delete">
        <source>Move to Trash</source>
        <translation>移到废纸篓</translation>
    </message>
    <message id="meetings_delete_ask">
        <source>Move “%@” to the trash?</source>
        <translation>要将“%@”移到废纸篓吗？</translation>
    </message>
    <message id="meetings_delete_failed">
        <source>The meeting could not be moved to the trash.</source>
        <translation>无法将会议移到废纸篓。</translation>
    </message>
    <message id="meetings_reveal">
        <source>Show in Folder</source>
        <translation>在文件夹中显示</translation>
    </message>
    <message id="meetings_export">
        <source>Export</source>
        <translation>导出</translation>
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
        <translation>纯文本</translation>
    </message>
    <message id="track_translation">
        <source>Translation</source>
        <translation>译文</translation>
    </message>
    <message id="track_source">
        <source>Original</source>
        <translation>原文</translation>
    </message>
    <message id="track_both">
        <source>Both (two files)</source>
        <translation>两者（两个文件）</translation>
    </message>
    <message id="export_failed">
        <source>The export could not be written: %@</source>
        <translation>无法写入导出文件：%@</translation>
    </message>
    <message id="meetings_recording">
        <source>This meeting is still being recorded: stop translating to rename it or move it to the trash.</source>
        <translation>此会议仍在录制中：停止翻译后才能重命名或移到废纸篓。</translation>
    </message>
    <message id="speaker_label">
        <source>Speaker %@</source>
        <translation>发言人 %@</translation>
    </message>
    <message id="source_with_pid">
        <source>%@ (process %@)</source>
        <translation>%@（进程 %@）</translation>
    </message>
    <message id="source_ended">
        <source>%@ (ended)</source>
        <translation>%@（已结束）</translation>
    </message>
    <message id="source_unnamed">
        <source>The chosen program</source>
        <translation>所选程序</translation>
    </message>
    <message id="source_ended_refused">
        <source>%@ has ended. Open it again, or choose another entry in “Listen to”.</source>
        <translation>%@ 已结束。请重新打开它，或在“收听来源”中选择其他项。</translation>
    </message>
    <message id="language_name_zh">
        <source>Chinese (Simplified)</source>
        <translation>简体中文</translation>
    </message>
    <message id="language_name_zh_tw">
        <source>Chinese (Traditional)</source>
        <translation>繁体中文</translation>
    </message>
    <message id="language_name_ja">
        <source>Japanese</source>
        <translation>日语</translation>
    </message>
    <message id="language_name_en">
        <source>English</source>
        <translation>英语</translation>
    </message>
    <message id="language_name_ko">
        <source>Korean</source>
        <translation>韩语</translation>
    </message>
    <message id="language_name_vi">
        <source>Vietnamese</source>
        <translation>越南语</translation>
    </message>
    <message id="language_name_ne">
        <source>Nepali</source>
        <translation>尼泊尔语</translation>
    </message>
    <message id="language_name_si">
        <source>Sinhala</source>
        <translation>僧伽罗语</translation>
    </message>
    <message id="language_name_id">
        <source>Indonesian</source>
        <translation>印度尼西亚语</translation>
    </message>
    <message id="language_name_ur">
        <source>Urdu</source>
        <translation>乌尔都语</translation>
    </message>
    <message id="language_name_hi">
        <source>Hindi</source>
        <translation>印地语</translation>
    </message>
    <message id="language_name_th">
        <source>Thai</source>
        <translation>泰语</translation>
    </message>
    <message id="language_name_fr">
        <source>French</source>
        <translation>法语</translation>
    </message>
    <message id="language_name_es">
        <source>Spanish</source>
        <translation>西班牙语</translation>
    </message>
    <message id="language_name_de">
        <source>German</source>
        <translation>德语</translation>
    </message>
    <message id="language_name_it">
        <source>Italian</source>
        <translation>意大利语</translation>
    </message>
    <message id="language_name_pt">
        <source>Portuguese</source>
        <translation>葡萄牙语</translation>
    </message>
    <message id="language_name_ru">
        <source>Russian</source>
        <translation>俄语</translation>
    </message>
    <message id="language_name_tr">
        <source>Turkish</source>
        <translation>土耳其语</translation>
    </message>
    <message id="language_choose">
        <source>Choose…</source>
        <translation>请选择…</translation>
    </message>
    <message id="language_choose_theirs">
        <source>Choose the language they speak under “They speak”, then start.</source>
        <translation>请先在“对方说”中选择对方说的语言，再开始。</translation>
    </message>
    <message id="usage_over_limit">
        <source>%@ · limit reached</source>
        <translation>%@ · 已达上限</translation>
    </message>
    <message id="usage_limit_refused">
        <source>This month's limit of %d min is used up, so translation didn't start. To raise or remove it, change “Monthly limit in minutes” under General, at the bottom of the settings on the left.</source>
        <translation>本月 %d 分钟的上限已用完，翻译未开始。如需提高或取消上限，请在左侧设置底部的“通用”中修改“每月上限（分钟）”。</translation>
    </message>
    <message id="listening_device">
        <source>Headphones or speakers</source>
        <translation>耳机或扬声器</translation>
    </message>
    <message id="listening_headphones">
        <source>Headphones</source>
        <translation>耳机</translation>
    </message>
    <message id="listening_speakers">
        <source>Speakers</source>
        <translation>扬声器</translation>
    </message>
    <message id="listening_headphones_hint">
        <source>Headphones: your microphone goes to the translation as it is.</source>
        <translation>耳机：麦克风的声音原样送去翻译。</translation>
    </message>
    <message id="listening_speakers_hint">
        <source>Speakers: the echo of the meeting and of the translation is taken out of your microphone before it is translated.</source>
        <translation>扬声器：先从麦克风中去除会议和翻译的回声，再进行翻译。</translation>
    </message>
    <message id="echo_canceller_failed">
        <source>The echo canceller could not start. Choose Headphones, or start again.</source>
        <translation>无法启动回声消除。请选择“耳机”，或重新开始。</translation>
    </message>
    <message id="glossary_button">
        <source>Glossary…</source>
        <translation>术语表…</translation>
    </message>
    <message id="glossary_title">
        <source>Glossary</source>
        <translation>术语表</translation>
    </message>
    <message id="glossary_intro">
        <source>Terms and the fixed translation the interpreter uses for them, for each language pair.</source>
        <translation>为每个语言对设定术语及其固定译法，翻译时照此使用。</translation>
    </message>
    <message id="glossary_pair">
        <source>From %@ into %@</source>
        <translation>从%@译为%@</translation>
    </message>
    <message id="glossary_term">
        <source>Term</source>
        <translation>术语</translation>
    </message>
    <message id="glossary_translation">
        <source>Fixed translation</source>
        <translation>固定译法</translation>
    </message>
    <message id="glossary_add">
        <source>Add term</source>
        <translation>添加术语</translation>
    </message>
    <message id="glossary_remove">
        <source>Remove</source>
        <translation>删除</translation>
    </message>
    <message id="glossary_save">
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message id="glossary_team">
        <source>Your team’s glossary adds %d terms for this pair.</source>
        <translation>你的团队术语表为此语言对另有 %d 个术语。</translation>
    </message>
    <message id="glossary_sent">
        <source>The translation engine gets these terms with every session.</source>
        <translation>每次会话都会把这些术语发给翻译引擎。</translation>
    </message>
    <message id="glossary_text_only">
        <source>This line’s model takes no glossary: the spoken translation may differ, but subtitles, the transcript and records use these spellings.</source>
        <translation>此线路的模型不接受术语表：语音译文可能不同，但字幕、对话记录和会议记录会使用这些写法。</translation>
    </message>
    <message id="err_glossary_invalid">
        <source>Each glossary term needs a translation, on one line, and no term twice.</source>
        <translation>每个术语都需要译法，且须在一行内，术语不能重复。</translation>
    </message>
    <message id="err_glossary_too_many">
        <source>A glossary holds at most 100 terms per language pair, your team’s included.</source>
        <translation>每个语言对的术语表最多 100 个术语（含团队术语）。</translation>
    </message>
    <message id="err_glossary_too_long">
        <source>A glossary term or translation is at most 80 characters long.</source>
        <translation>术语或译法最长 80 个字符。</translation>
    </message>
    <message id="two_way_retrying">
        <source>Translation dropped. Until it is back, the meeting hears your own voice, untranslated. Orvanta keeps reconnecting; press Start to try now.</source>
        <translation>翻译中断。在恢复之前，会议中的人听到的是你未经翻译的原声。Orvanta 会持续尝试重新连接；按“开始”可立即重试。</translation>
    </message>
    <message id="two_way_waits_for_virtual_mic">
        <source>Two-way stopped: the virtual microphone went away (the sound server restarted?). It starts again by itself when the virtual microphone is back; if it doesn’t come back, create it again with “Create the virtual microphone”.</source>
        <translation>双向翻译已停止：虚拟麦克风不见了（声音服务器可能重启了）。虚拟麦克风恢复后会自动重新开始；如果没有恢复，请点击“创建虚拟麦克风”重新创建。</translation>
    </message>
    <message id="own_key_no_limit">
        <source>No limit</source>
        <translation>不限</translation>
    </message>
    <message id="own_key_where">
        <source>Where do I get a key?</source>
        <translation>在哪里获取密钥？</translation>
    </message>
    <message id="restore_tip">
        <source>Stops translating, stops taking sound from the meeting program and your microphone, and sends nothing into the virtual microphone.</source>
        <translation>停止翻译，停止从会议程序和你的麦克风取声音，也不再向虚拟麦克风送任何声音。</translation>
    </message>
    <message id="vp_explained">
        <source>VP are the points your Orvanta account pays translation time with: this much for every %d s translated.</source>
        <translation>VP 是你的 Orvanta 账户用来支付翻译时长的点数：每翻译 %d 秒扣这么多。</translation>
    </message>
    <message id="promo_explained">
        <source>A lower price for a limited time; the struck-out price is the usual one.</source>
        <translation>限时优惠价；划掉的是原价。</translation>
    </message>
    <message id="lane_model_explained">
        <source>The provider's model this line uses; your key's provider bills the time.</source>
        <translation>此线路使用的服务商模型；时长由你的密钥所属服务商计费。</translation>
    </message>
    <message id="general_title">
        <source>General</source>
        <translation>通用</translation>
    </message>
    <message id="help_about">
        <source>Help and about</source>
        <translation>帮助与关于</translation>
    </message>
    <message id="about_version">
        <source>Version %@</source>
        <translation>版本 %@</translation>
    </message>
    <message id="about_guide">
        <source>Read the guide (README)</source>
        <translation>阅读使用说明（README）</translation>
    </message>
    <message id="about_log">
        <source>The event log is kept in this folder:</source>
        <translation>事件日志保存在此文件夹：</translation>
    </message>
    <message id="closed_to_tray">
        <source>Orvanta is still running in the tray.</source>
        <translation>Orvanta 仍在托盘中运行。</translation>
    </message>
    <message id="closed_to_tray_sub">
        <source>Closing the window does not stop a translation. Click the tray icon to open the window again. To quit, choose “Quit Orvanta” in the tray menu, or press Ctrl+Q in the window.</source>
        <translation>关闭窗口不会停止翻译。点击托盘图标可重新打开窗口。要退出，请在托盘菜单中选择“退出 Orvanta”，或在窗口中按 Ctrl+Q。</translation>
    </message>
    <message id="folder_not_opened">
        <source>No file manager could open the folder. It is here:</source>
        <translation>没有文件管理器能打开该文件夹。它位于：</translation>
    </message>
    <message id="copy_path">
        <source>Copy path</source>
        <translation>复制路径</translation>
    </message>
    <message id="virtual_mic_kept">
        <source>“Orvanta Virtual Audio” comes back at every login: creating it added it to your sound server's settings (%@).</source>
        <translation>“Orvanta Virtual Audio”会在每次登录时恢复：创建它时已将其加入声音服务器的设置（%@）。</translation>
    </message>
    <message id="virtual_mic_remove">
        <source>Remove the virtual microphone</source>
        <translation>移除虚拟麦克风</translation>
    </message>
    <message id="virtual_mic_remove_failed">
        <source>The virtual microphone could not be removed. The event log (Help and about) says why.</source>
        <translation>无法移除虚拟麦克风。原因见事件日志（帮助与关于）。</translation>
    </message>
    <message id="create_virtual_mic_tip">
        <source>Adds “Orvanta Virtual Audio” to your sound server, and to its settings so it is there after every login. General, below, can remove it again.</source>
        <translation>将“Orvanta Virtual Audio”加入声音服务器及其设置，使其每次登录后都在。可在下方“通用”中再次移除。</translation>
    </message>
    <message id="lane_openai">
        <source>Adaptive Voice Translation</source>
        <translation>自适应语音翻译</translation>
    </message>
    <message id="lane_openai_sub">
        <source>Follows the speaker’s tone and detects the spoken language by itself</source>
        <translation>跟随说话人的语气，自动识别所说的语言</translation>
    </message>
    <message id="own_key_openai">
        <source>OpenAI API key</source>
        <translation>OpenAI API 密钥</translation>
    </message>
    <message id="own_key_region_refused">
        <source>The provider does not offer its service in your country or region. Use the key of another line instead.</source>
        <translation>服务商不在你所在的国家或地区提供服务。请改用其他线路的密钥。</translation>
    </message>
    <message id="own_key_rate_limited">
        <source>The provider is limiting requests for this key right now. Wait a minute, then test again.</source>
        <translation>服务商目前正在限制此密钥的请求。请等一分钟后再测试。</translation>
    </message>
    <message id="own_key_no_credit">
        <source>This key’s account has no credit left or has reached its spending limit. Add credit in the provider’s billing settings, or use another key.</source>
        <translation>此密钥所属账户已无余额或已达到支出上限。请在服务商的账单设置中充值，或换用其他密钥。</translation>
    </message>
    <message id="own_key_voice">
        <source>Translation voice (%1)</source>
        <translation>译文语音（%1）</translation>
    </message>
    <message id="voice_default">
        <source>Default</source>
        <translation>默认</translation>
    </message>
</context>
</TS>
