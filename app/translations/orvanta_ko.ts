<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko" sourcelanguage="en">
<context>
    <name></name>
    <message id="capture_silent">
        <source>No meeting audio received yet. Check that someone is speaking. If it stays silent, check the selected app and the sound server (PulseAudio / PipeWire).</source>
        <translation>아직 회의 오디오가 들어오지 않았습니다. 누군가 말하고 있는지 확인하세요. 계속 소리가 없으면 선택한 앱과 사운드 서버(PulseAudio / PipeWire)를 확인하세요.</translation>
    </message>
    <message id="capture_starting_slow">
        <source>System audio capture is not ready yet. Check that the sound server (PulseAudio / PipeWire) is running, or stop and start again.</source>
        <translation>시스템 오디오 캡처가 아직 준비되지 않았습니다. 사운드 서버(PulseAudio / PipeWire)가 실행 중인지 확인하거나, 중지한 후 다시 시작하세요.</translation>
    </message>
    <message id="overlay_locked">
        <source>Lock subtitle position</source>
        <translation>자막 위치 고정</translation>
    </message>
    <message id="overlay_locked_hint">
        <source>Unlock to drag the subtitles. When locked, clicks pass through to the video.</source>
        <translation>잠금을 해제하면 자막을 드래그할 수 있습니다. 잠겨 있을 때는 클릭이 아래 영상으로 전달됩니다.</translation>
    </message>
    <message id="capture_failed">
        <source>Meeting audio capture stopped. Check the selected app and start again. If needed, check that the sound server (PulseAudio / PipeWire) is running.</source>
        <translation>회의 오디오 캡처가 중지되었습니다. 선택한 앱을 확인한 후 다시 시작하세요. 필요하면 사운드 서버(PulseAudio / PipeWire)가 실행 중인지 확인하세요.</translation>
    </message>
    <message id="app_sub">
        <source>Meeting interpreter · Linux</source>
        <translation>회의 통역 · Linux</translation>
    </message>
    <message id="login_title">
        <source>Sign in to Orvanta</source>
        <translation>Orvanta 로그인</translation>
    </message>
    <message id="login_sub">
        <source>Your account and VP balance are kept on the Orvanta server.</source>
        <translation>계정과 VP 잔액은 Orvanta 서버에 보관됩니다.</translation>
    </message>
    <message id="email_ph">
        <source>Email</source>
        <translation>이메일</translation>
    </message>
    <message id="code_ph">
        <source>12-digit code</source>
        <translation>12자리 코드</translation>
    </message>
    <message id="send_code">
        <source>Send code</source>
        <translation>코드 보내기</translation>
    </message>
    <message id="resend_in">
        <source>Resend in %ds</source>
        <translation>%d초 후 재전송</translation>
    </message>
    <message id="login">
        <source>Sign in</source>
        <translation>로그인</translation>
    </message>
    <message id="code_sent">
        <source>Code sent to %@ — valid for 5 minutes</source>
        <translation>%@(으)로 코드를 보냈습니다 — 5분간 유효합니다</translation>
    </message>
    <message id="note_no_code">
        <source>No code? The server may send codes only to addresses its operator added. Ask the operator of your Orvanta server — they also give VP.</source>
        <translation>코드가 오지 않나요? 서버는 운영자가 추가한 주소로만 코드를 보낼 수 있습니다. Orvanta 서버 운영자에게 문의하세요. VP도 운영자가 추가합니다.</translation>
    </message>
    <message id="logout">
        <source>Sign out</source>
        <translation>로그아웃</translation>
    </message>
    <message id="not_logged_in">
        <source>Not signed in</source>
        <translation>로그인하지 않음</translation>
    </message>
    <message id="lane_title">
        <source>Translation line</source>
        <translation>번역 라인</translation>
    </message>
    <message id="lane_fast">
        <source>Fast Live Translation</source>
        <translation>빠른 실시간 번역</translation>
    </message>
    <message id="lane_fast_sub">
        <source>Low latency, quicker translations</source>
        <translation>낮은 지연, 더 빠른 번역</translation>
    </message>
    <message id="lane_expressive">
        <source>Expressive Voice Translation</source>
        <translation>표현력 있는 음성 번역</translation>
    </message>
    <message id="lane_expressive_sub">
        <source>Voice that aims to match the speaker’s gender and emotion</source>
        <translation>말하는 사람의 성별과 감정에 맞추려는 음성</translation>
    </message>
    <message id="price_per_unit">
        <source>%@ VP / %ds</source>
        <translation>%@ VP / %d초</translation>
    </message>
    <message id="promo">
        <source>Limited offer</source>
        <translation>기간 한정</translation>
    </message>
    <message id="lane_unsupported">
        <source>No %@</source>
        <translation>%@ 미지원</translation>
    </message>
    <message id="my_lang">
        <source>I speak</source>
        <translation>내 언어</translation>
    </message>
    <message id="their_lang">
        <source>They speak</source>
        <translation>상대 언어</translation>
    </message>
    <message id="swap">
        <source>Swap</source>
        <translation>바꾸기</translation>
    </message>
    <message id="mode_title">
        <source>Mode</source>
        <translation>모드</translation>
    </message>
    <message id="mode_listen">
        <source>Listen only</source>
        <translation>듣기 전용</translation>
    </message>
    <message id="mode_listen_sub">
        <source>Their words, translated, in your headphones. Your microphone is untouched — nobody in the meeting can tell.</source>
        <translation>상대방의 말을 번역해 헤드폰으로 들려줍니다. 마이크는 그대로입니다 — 회의 참석자 누구도 알 수 없습니다.</translation>
    </message>
    <message id="mode_duplex">
        <source>Two-way</source>
        <translation>양방향</translation>
    </message>
    <message id="mode_duplex_sub">
        <source>Also sends your words, translated, into the meeting. Set the microphone in Zoom / Teams / WeChat to “Orvanta Virtual Audio”.</source>
        <translation>내 말도 번역해서 회의로 보냅니다. Zoom / Teams / WeChat의 마이크를 “Orvanta Virtual Audio”로 설정하세요.</translation>
    </message>
    <message id="driver_missing">
        <source>The virtual microphone isn’t installed, so two-way is unavailable. Press “Create the virtual microphone” under “In your headphones”.</source>
        <translation>가상 마이크가 설치되지 않아 양방향을 사용할 수 없습니다. ‘헤드폰에서’ 아래의 ‘가상 마이크 만들기’를 누르세요.</translation>
    </message>
    <message id="source_title">
        <source>Listen to</source>
        <translation>들을 대상</translation>
    </message>
    <message id="source_system">
        <source>Whole system (all audio)</source>
        <translation>시스템 전체 (모든 오디오)</translation>
    </message>
    <message id="refresh">
        <source>Refresh</source>
        <translation>새로 고침</translation>
    </message>
    <message id="overlay">
        <source>Floating subtitles</source>
        <translation>플로팅 자막</translation>
    </message>
    <message id="listen_title">
        <source>In your headphones</source>
        <translation>헤드폰에서</translation>
    </message>
    <message id="translation_volume">
        <source>Translation volume</source>
        <translation>번역 음량</translation>
    </message>
    <message id="mute_original">
        <source>Mute the original, hear only the translation</source>
        <translation>원음을 음소거하고 번역만 듣기</translation>
    </message>
    <message id="mute_original_sub">
        <source>The meeting’s own audio is muted while running and comes back on Stop or quit.</source>
        <translation>실행 중에는 회의 원래 오디오가 음소거되며, 중지하거나 종료하면 다시 들립니다.</translation>
    </message>
    <message id="save_record">
        <source>Save meeting records</source>
        <translation>회의 기록 저장</translation>
    </message>
    <message id="open_records">
        <source>Open records folder</source>
        <translation>기록 폴더 열기</translation>
    </message>
    <message id="record_note">
        <source>Records stay on this computer in Documents/Orvanta and are never uploaded.</source>
        <translation>기록은 이 컴퓨터의 Documents/Orvanta에만 저장되며 업로드되지 않습니다.</translation>
    </message>
    <message id="cost_est">
        <source>about %@ VP / min</source>
        <translation>약 %@ VP / 분</translation>
    </message>
    <message id="start_listen">
        <source>Start listening</source>
        <translation>듣기 시작</translation>
    </message>
    <message id="start_duplex">
        <source>Start two-way</source>
        <translation>양방향 시작</translation>
    </message>
    <message id="stop">
        <source>Stop</source>
        <translation>중지</translation>
    </message>
    <message id="status_idle">
        <source>Not started</source>
        <translation>시작 전</translation>
    </message>
    <message id="status_starting">
        <source>Connecting…</source>
        <translation>연결 중…</translation>
    </message>
    <message id="status_live">
        <source>Translating</source>
        <translation>번역 중</translation>
    </message>
    <message id="status_reconnecting">
        <source>Connection lost — reconnecting (attempt %d)…</source>
        <translation>연결이 끊겼습니다. 다시 연결 중 (%d번째)…</translation>
    </message>
    <message id="status_stopped">
        <source>Stopped</source>
        <translation>중지됨</translation>
    </message>
    <message id="them">
        <source>Them</source>
        <translation>상대방</translation>
    </message>
    <message id="me">
        <source>Me</source>
        <translation>나</translation>
    </message>
    <message id="empty_conv">
        <source>Once started, both sides of the conversation appear here in both languages.</source>
        <translation>시작하면 양쪽 대화가 두 언어로 여기에 표시됩니다.</translation>
    </message>
    <message id="headset_tip">
        <source>Use headphones — on speakers the microphone picks up the translation again.</source>
        <translation>헤드폰을 사용하세요 — 스피커를 쓰면 마이크가 번역 음성을 다시 받아들입니다.</translation>
    </message>
    <message id="copy_all">
        <source>Copy all</source>
        <translation>모두 복사</translation>
    </message>
    <message id="clear">
        <source>Clear</source>
        <translation>지우기</translation>
    </message>
    <message id="open_log">
        <source>Open log</source>
        <translation>로그 열기</translation>
    </message>
    <message id="restore">
        <source>Restore everything</source>
        <translation>모두 복원</translation>
    </message>
    <message id="restored">
        <source>Everything stopped: no translation, nothing taken from the meeting program or your microphone, and nothing goes into the virtual microphone.
If Zoom / WeChat still has Orvanta as its microphone, switch it back to the built-in one.</source>
        <translation>모두 중지했습니다: 번역도, 회의 앱과 마이크에서 소리를 가져오는 것도 멈췄고, 가상 마이크로는 아무것도 보내지 않습니다.
Zoom / WeChat의 마이크가 아직 Orvanta로 되어 있다면 내장 마이크로 다시 바꾸세요.</translation>
    </message>
    <message id="fell_back_duplex">
        <source>Translation dropped. The meeting now hears your own voice, untranslated. Press Start to translate again.</source>
        <translation>번역이 끊겼습니다. 지금 회의 상대에게는 번역되지 않은 내 목소리가 그대로 들립니다. 다시 번역하려면 ‘시작’을 누르세요.</translation>
    </message>
    <message id="fell_back_listen">
        <source>Translation dropped and stopped. Your microphone was never changed.</source>
        <translation>번역이 끊겨 중지되었습니다. 마이크는 전혀 변경되지 않았습니다.</translation>
    </message>
    <message id="out_of_vp">
        <source>Out of VP — translation stopped. Ask the operator of your Orvanta server for more.</source>
        <translation>VP가 모두 소진되었습니다 — 번역이 중지되었습니다. Orvanta 서버 운영자에게 추가를 요청하세요.</translation>
    </message>
    <message id="vp_too_low">
        <source>You need more than %d VP to start. Ask the operator of your Orvanta server for more.</source>
        <translation>시작하려면 %d VP보다 많이 필요합니다. Orvanta 서버 운영자에게 추가를 요청하세요.</translation>
    </message>
    <message id="lane_failed">
        <source>Translation (%@) couldn't connect: %@</source>
        <translation>번역(%@)에 연결할 수 없습니다: %@</translation>
    </message>
    <message id="engine_address_invalid">
        <source>Invalid engine address.</source>
        <translation>엔진 주소가 올바르지 않습니다.</translation>
    </message>
    <message id="engine_address_insecure">
        <source>Refusing to open the unencrypted engine address of %@: only wss:// is allowed outside this computer.</source>
        <translation>%@의 암호화되지 않은 엔진 주소는 열지 않습니다. 이 컴퓨터 밖에서는 wss://만 허용됩니다.</translation>
    </message>
    <message id="engine_setup_timeout">
        <source>The engine did not accept the setup within %d seconds.</source>
        <translation>엔진이 %d초 안에 설정을 받아들이지 않았습니다.</translation>
    </message>
    <message id="engine_setup_refused">
        <source>The translation engine refused the settings of this translation. Start again; if it keeps happening, choose other languages.</source>
        <translation>번역 엔진이 이번 번역의 설정을 거부했습니다. 다시 시작하세요. 계속 반복되면 다른 언어를 선택하세요.</translation>
    </message>
    <message id="quit_warn_title">
        <source>They won’t hear you after quitting</source>
        <translation>종료하면 상대방이 내 목소리를 들을 수 없습니다</translation>
    </message>
    <message id="quit_warn_body">
        <source>If Zoom, WeChat or another app still uses Orvanta as its microphone, it will get silence once this quits. Switch it back to the built-in microphone.</source>
        <translation>Zoom, WeChat 등 다른 앱이 아직 Orvanta를 마이크로 사용 중이라면 종료 후에는 무음이 전달됩니다. 내장 마이크로 다시 바꾸세요.</translation>
    </message>
    <message id="quit_anyway">
        <source>Quit anyway</source>
        <translation>그래도 종료</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message id="quit_app">
        <source>Quit Orvanta</source>
        <translation>Orvanta 종료</translation>
    </message>
    <message id="menu_open">
        <source>Open Orvanta</source>
        <translation>Orvanta 열기</translation>
    </message>
    <message id="login_item">
        <source>Open at login</source>
        <translation>로그인 시 열기</translation>
    </message>
    <message id="ui_lang">
        <source>Language</source>
        <translation>언어</translation>
    </message>
    <message id="advanced">
        <source>Advanced</source>
        <translation>고급</translation>
    </message>
    <message id="mode_passthrough">
        <source>Your own voice, untranslated</source>
        <translation>내 목소리 그대로 (번역 없음)</translation>
    </message>
    <message id="mode_tone">
        <source>A test sound for the meeting (440 Hz)</source>
        <translation>회의로 보내는 테스트음 (440 Hz)</translation>
    </message>
    <message id="mode_off">
        <source>Stopped</source>
        <translation>중지됨</translation>
    </message>
    <message id="driver_ok">
        <source>Virtual microphone installed</source>
        <translation>가상 마이크 설치됨</translation>
    </message>
    <message id="mic_hint">
        <source>For two-way, pick Orvanta as the meeting app’s microphone</source>
        <translation>양방향을 사용하려면 회의 앱의 마이크로 Orvanta를 선택하세요</translation>
    </message>
    <message id="err_login_expired">
        <source>Your sign-in expired. Please sign in again</source>
        <translation>로그인이 만료되었습니다. 다시 로그인하세요</translation>
    </message>
    <message id="err_login_required">
        <source>Please sign in first</source>
        <translation>먼저 로그인하세요</translation>
    </message>
    <message id="err_email_code_invalid">
        <source>That code isn’t right</source>
        <translation>코드가 올바르지 않습니다</translation>
    </message>
    <message id="err_email_code_expired">
        <source>The code expired. Send a new one</source>
        <translation>코드가 만료되었습니다. 새 코드를 요청하세요</translation>
    </message>
    <message id="err_email_code_attempts_exceeded">
        <source>Too many wrong attempts. Send a new code</source>
        <translation>잘못된 시도가 너무 많습니다. 새 코드를 요청하세요</translation>
    </message>
    <message id="err_email_invalid">
        <source>That email address doesn’t look right</source>
        <translation>이메일 주소가 올바르지 않은 것 같습니다</translation>
    </message>
    <message id="err_too_many_requests">
        <source>Too many requests. Try again shortly</source>
        <translation>요청이 너무 많습니다. 잠시 후 다시 시도하세요</translation>
    </message>
    <message id="err_points_not_enough">
        <source>Not enough VP. Ask the operator of your Orvanta server for more.</source>
        <translation>VP가 부족합니다. Orvanta 서버 운영자에게 추가를 요청하세요.</translation>
    </message>
    <message id="err_unsupported_language">
        <source>This line doesn’t support the selected language</source>
        <translation>이 라인은 선택한 언어를 지원하지 않습니다</translation>
    </message>
    <message id="err_insecure_url">
        <source>The server address must start with https:// (plain http:// only works for this computer)</source>
        <translation>서버 주소는 https://로 시작해야 합니다 (http://는 이 컴퓨터에서만 사용할 수 있습니다)</translation>
    </message>
    <message id="err_server">
        <source>Something went wrong (%@). Try again shortly</source>
        <translation>문제가 발생했습니다 (%@). 잠시 후 다시 시도하세요</translation>
    </message>
    <message id="microphone_converter_failed">
        <source>Cannot create an audio converter for the microphone (input %@ Hz).</source>
        <translation>마이크용 오디오 변환기를 만들 수 없습니다(입력 %@ Hz).</translation>
    </message>
    <message id="output_converter_failed">
        <source>Cannot create an audio converter (output %@ Hz).</source>
        <translation>오디오 변환기를 만들 수 없습니다(출력 %@ Hz).</translation>
    </message>
    <message id="login_item_remove_failed">
        <source>Cannot remove %@</source>
        <translation>%@을(를) 삭제할 수 없습니다</translation>
    </message>
    <message id="login_item_create_failed">
        <source>Cannot create %@</source>
        <translation>%@을(를) 만들 수 없습니다</translation>
    </message>
    <message id="program_closed_waiting">
        <source>%@ closed — waiting for it…</source>
        <translation>%@ 이(가) 종료되었습니다 — 다시 열리기를 기다리는 중…</translation>
    </message>
    <message id="program_gone">
        <source>%@ closed and didn’t come back within a minute, so listening stopped.</source>
        <translation>%@ 이(가) 종료된 후 1분 안에 다시 열리지 않아 듣기를 중지했습니다.</translation>
    </message>
    <message id="translation_level">
        <source>Translation</source>
        <translation>번역 음성</translation>
    </message>
    <message id="original_level">
        <source>Original</source>
        <translation>원래 음성</translation>
    </message>
    <message id="original_level_hint">
        <source>How loud you still hear the meeting itself under the translation</source>
        <translation>번역 음성 아래로 들리는 회의 원래 음성의 크기</translation>
    </message>
    <message id="output_device">
        <source>Play on</source>
        <translation>출력 장치</translation>
    </message>
    <message id="microphone_device">
        <source>Microphone</source>
        <translation>마이크</translation>
    </message>
    <message id="system_default">
        <source>System default</source>
        <translation>시스템 기본값</translation>
    </message>
    <message id="device_fell_back">
        <source>“%@” is not available — using the system default until it is back.</source>
        <translation>“%@”을(를) 사용할 수 없습니다 — 다시 연결될 때까지 시스템 기본값을 사용합니다.</translation>
    </message>
    <message id="create_virtual_mic">
        <source>Create the virtual microphone</source>
        <translation>가상 마이크 만들기</translation>
    </message>
    <message id="creating_virtual_mic">
        <source>Creating the virtual microphone…</source>
        <translation>가상 마이크를 만드는 중…</translation>
    </message>
    <message id="virtual_mic_create_failed">
        <source>The virtual microphone could not be created. Check that the sound server (PulseAudio / PipeWire) is running, then try again.</source>
        <translation>가상 마이크를 만들 수 없습니다. 사운드 서버(PulseAudio / PipeWire)가 실행 중인지 확인한 후 다시 시도하세요.</translation>
    </message>
    <message id="level_meter">
        <source>Live level</source>
        <translation>실시간 음량</translation>
    </message>
    <message id="sound_server_down">
        <source>The sound server (PulseAudio / PipeWire) isn’t answering. Check that it is running, then start again.</source>
        <translation>사운드 서버(PulseAudio / PipeWire)가 응답하지 않습니다. 실행 중인지 확인한 후 다시 시작하세요.</translation>
    </message>
    <message id="output_none">
        <source>There are no headphones or speakers to play the translation on. Connect some, then start again.</source>
        <translation>번역 음성을 재생할 헤드폰이나 스피커가 없습니다. 연결한 후 다시 시작하세요.</translation>
    </message>
    <message id="output_gone">
        <source>The headphones or speakers playing the translation went away. Connect them again or pick another device under “Play on”, then start again.</source>
        <translation>번역 음성을 재생하던 헤드폰이나 스피커의 연결이 끊겼습니다. 다시 연결하거나 “출력 장치”에서 다른 장치를 선택한 후 다시 시작하세요.</translation>
    </message>
    <message id="output_failed">
        <source>The translation can’t be played on the chosen device. Pick another device under “Play on”, then start again.</source>
        <translation>선택한 장치에서 번역 음성을 재생할 수 없습니다. “출력 장치”에서 다른 장치를 선택한 후 다시 시작하세요.</translation>
    </message>
    <message id="microphone_none">
        <source>No microphone found. Connect one, then start again.</source>
        <translation>마이크를 찾을 수 없습니다. 마이크를 연결한 후 다시 시작하세요.</translation>
    </message>
    <message id="microphone_gone">
        <source>The microphone went away. Connect it again or pick another one under “Microphone”, then start again.</source>
        <translation>마이크 연결이 끊겼습니다. 다시 연결하거나 “마이크”에서 다른 마이크를 선택한 후 다시 시작하세요.</translation>
    </message>
    <message id="microphone_failed">
        <source>The microphone can’t be opened. Pick another one under “Microphone”, then start again.</source>
        <translation>마이크를 열 수 없습니다. “마이크”에서 다른 마이크를 선택한 후 다시 시작하세요.</translation>
    </message>
    <message id="virtual_mic_gone">
        <source>The virtual microphone was removed, so the meeting no longer hears you. Create it again with “Create the virtual microphone”, then start again.</source>
        <translation>가상 마이크가 제거되어 회의 상대가 더 이상 내 목소리를 듣지 못합니다. “가상 마이크 만들기”로 다시 만든 후 다시 시작하세요.</translation>
    </message>
    <message id="virtual_mic_failed">
        <source>Orvanta can’t play into the virtual microphone. Create it again with “Create the virtual microphone”, then start again.</source>
        <translation>가상 마이크로 소리를 보낼 수 없습니다. “가상 마이크 만들기”로 다시 만든 후 다시 시작하세요.</translation>
    </message>
    <message id="capture_host_broken">
        <source>Orvanta’s audio capture helper can’t be started. Reinstall Orvanta, then start again.</source>
        <translation>Orvanta의 오디오 캡처 도우미를 시작할 수 없습니다. Orvanta를 다시 설치한 후 다시 시작하세요.</translation>
    </message>
    <message id="net_offline">
        <source>This computer isn’t connected to a network. Connect it, then try again.</source>
        <translation>이 컴퓨터가 네트워크에 연결되어 있지 않습니다. 연결한 뒤 다시 시도하세요.</translation>
    </message>
    <message id="server_not_found">
        <source>Can’t find your Orvanta server’s address. Check the internet connection and the server address, then try again.</source>
        <translation>Orvanta 서버 주소를 찾을 수 없습니다. 인터넷 연결과 서버 주소를 확인한 뒤 다시 시도하세요.</translation>
    </message>
    <message id="server_refused">
        <source>Your Orvanta server refused the connection; it may not be running. Check the server address, or try again later.</source>
        <translation>Orvanta 서버가 연결을 거부했습니다. 실행 중이 아닐 수 있습니다. 서버 주소를 확인하거나 잠시 후 다시 시도하세요.</translation>
    </message>
    <message id="server_timeout">
        <source>Your Orvanta server didn’t answer in time. Check the internet connection, then try again.</source>
        <translation>Orvanta 서버가 제시간에 응답하지 않았습니다. 인터넷 연결을 확인한 뒤 다시 시도하세요.</translation>
    </message>
    <message id="server_tls">
        <source>A secure connection to your Orvanta server couldn’t be made (its certificate wasn’t accepted). Check the server address, or ask the server’s operator.</source>
        <translation>Orvanta 서버와 보안 연결을 만들 수 없습니다(인증서가 허용되지 않음). 서버 주소를 확인하거나 서버 운영자에게 문의하세요.</translation>
    </message>
    <message id="server_closed">
        <source>Your Orvanta server closed the connection before answering. Try again in a moment.</source>
        <translation>Orvanta 서버가 응답하기 전에 연결을 닫았습니다. 잠시 후 다시 시도하세요.</translation>
    </message>
    <message id="engine_unreachable">
        <source>Can’t connect to the translation engine. Check the internet connection, then start again.</source>
        <translation>번역 엔진에 연결할 수 없습니다. 인터넷 연결을 확인한 뒤 다시 시작하세요.</translation>
    </message>
    <message id="engine_not_found">
        <source>Can’t find the translation engine’s address. Check the internet connection, then start again.</source>
        <translation>번역 엔진 주소를 찾을 수 없습니다. 인터넷 연결을 확인한 뒤 다시 시작하세요.</translation>
    </message>
    <message id="engine_refused">
        <source>The translation engine refused the connection. If you use your own engine key, check it; otherwise start again later.</source>
        <translation>번역 엔진이 연결을 거부했습니다. 직접 입력한 엔진 키를 쓰고 있다면 키를 확인하고, 아니라면 잠시 후 다시 시작하세요.</translation>
    </message>
    <message id="engine_connect_timeout">
        <source>The translation engine didn’t answer in time. Check the internet connection, then start again.</source>
        <translation>번역 엔진이 제시간에 응답하지 않았습니다. 인터넷 연결을 확인한 뒤 다시 시작하세요.</translation>
    </message>
    <message id="engine_tls">
        <source>A secure connection to the translation engine couldn’t be made. Check the internet connection (a network that inspects traffic can cause this), then start again.</source>
        <translation>번역 엔진과 보안 연결을 만들 수 없습니다. 인터넷 연결을 확인한 뒤(트래픽을 검사하는 네트워크가 원인일 수 있음) 다시 시작하세요.</translation>
    </message>
    <message id="engine_closed">
        <source>The translation engine closed the connection. Start again; if it keeps happening, try again later.</source>
        <translation>번역 엔진이 연결을 닫았습니다. 다시 시작하세요. 계속 반복되면 잠시 후 다시 시도하세요.</translation>
    </message>
    <message id="engine_error">
        <source>The translation engine reported an error and stopped this translation. Start again; if it keeps happening, try again later.</source>
        <translation>번역 엔진이 오류를 보고하고 이번 번역을 멈췄습니다. 다시 시작하세요. 계속 반복되면 잠시 후 다시 시도하세요.</translation>
    </message>
    <message id="err_engine_unavailable">
        <source>The translation engine isn’t available right now. Try again in a moment.</source>
        <translation>지금은 번역 엔진을 사용할 수 없습니다. 잠시 후 다시 시도하세요.</translation>
    </message>
    <message id="err_storage_unavailable">
        <source>Your Orvanta server can’t reach its storage right now. Try again in a moment.</source>
        <translation>Orvanta 서버가 지금 저장소에 접근할 수 없습니다. 잠시 후 다시 시도하세요.</translation>
    </message>
    <message id="err_server_error">
        <source>Your Orvanta server had a problem. Try again in a moment.</source>
        <translation>Orvanta 서버에 문제가 생겼습니다. 잠시 후 다시 시도하세요.</translation>
    </message>
    <message id="err_account_disabled">
        <source>This account is disabled. Ask the operator of your Orvanta server.</source>
        <translation>이 계정은 비활성화되었습니다. Orvanta 서버 운영자에게 문의하세요.</translation>
    </message>
    <message id="err_engine_unsupported">
        <source>Your Orvanta server doesn’t offer this line. Choose the other line.</source>
        <translation>사용 중인 Orvanta 서버는 이 라인을 제공하지 않습니다. 다른 라인을 선택하세요.</translation>
    </message>
    <message id="err_lane_unknown">
        <source>Your Orvanta server doesn’t offer this line. Choose the other line.</source>
        <translation>사용 중인 Orvanta 서버는 이 라인을 제공하지 않습니다. 다른 라인을 선택하세요.</translation>
    </message>
    <message id="err_not_found">
        <source>This address doesn’t answer like an Orvanta server. Check the server address.</source>
        <translation>이 주소는 Orvanta 서버처럼 응답하지 않습니다. 서버 주소를 확인하세요.</translation>
    </message>
    <message id="server_unreachable">
        <source>Can’t reach your Orvanta server. Check the connection, then try again.</source>
        <translation>Orvanta 서버에 연결할 수 없습니다. 연결을 확인한 뒤 다시 시도하세요.</translation>
    </message>
    <message id="retry">
        <source>Try again</source>
        <translation>다시 시도</translation>
    </message>
    <message id="translation_stopped">
        <source>Translation stopped.</source>
        <translation>번역이 중지되었습니다.</translation>
    </message>
    <message id="driver_missing_short">
        <source>Virtual microphone not installed</source>
        <translation>가상 마이크가 설치되지 않음</translation>
    </message>
    <message id="copied">
        <source>Copied</source>
        <translation>복사됨</translation>
    </message>
    <message id="way_own_key">
        <source>Use my own API key (Google, Alibaba or OpenAI)</source>
        <translation>내 API 키 사용(Google, Alibaba 또는 OpenAI)</translation>
    </message>
    <message id="way_server">
        <source>Sign in to an Orvanta server</source>
        <translation>Orvanta 서버에 로그인</translation>
    </message>
    <message id="own_key_intro">
        <source>Paste one or more API keys: Gemini, DashScope, OpenAI. The key stays on this computer, in the keyring; for each meeting Orvanta asks the provider for a temporary pass made from it, so the key itself never travels with the audio.</source>
        <translation>API 키를 하나 이상 붙여 넣으세요: Gemini, DashScope, OpenAI. 키는 이 컴퓨터의 키링에만 저장됩니다. Orvanta는 회의마다 이 키로 제공업체에서 임시 허가를 받으므로, 키 자체는 오디오와 함께 보내지지 않습니다.</translation>
    </message>
    <message id="own_key_gemini">
        <source>Gemini API key</source>
        <translation>Gemini API 키</translation>
    </message>
    <message id="own_key_dashscope">
        <source>DashScope API key</source>
        <translation>DashScope API 키</translation>
    </message>
    <message id="own_key_region">
        <source>Where your DashScope key was made</source>
        <translation>DashScope 키를 만든 지역</translation>
    </message>
    <message id="region_intl">
        <source>International (Singapore)</source>
        <translation>국제(싱가포르)</translation>
    </message>
    <message id="region_cn">
        <source>Mainland China (Beijing)</source>
        <translation>중국 본토(베이징)</translation>
    </message>
    <message id="own_key_limit">
        <source>Monthly limit in minutes</source>
        <translation>월 한도(분)</translation>
    </message>
    <message id="own_key_test">
        <source>Test key</source>
        <translation>키 테스트</translation>
    </message>
    <message id="own_key_save">
        <source>Save and continue</source>
        <translation>저장하고 계속</translation>
    </message>
    <message id="own_key_forget">
        <source>Forget my key</source>
        <translation>내 키 삭제</translation>
    </message>
    <message id="own_key_testing">
        <source>Testing the key with the provider…</source>
        <translation>제공업체에서 키를 테스트하는 중…</translation>
    </message>
    <message id="own_key_works">
        <source>The key works.</source>
        <translation>키가 작동합니다.</translation>
    </message>
    <message id="own_key_missing">
        <source>Paste at least one key.</source>
        <translation>키를 하나 이상 붙여 넣으세요.</translation>
    </message>
    <message id="own_key_invalid">
        <source>The provider refused this key. Check that you copied the whole key, and for DashScope that it was made in the region you chose.</source>
        <translation>제공업체가 이 키를 거부했습니다. 키 전체를 복사했는지, DashScope의 경우 선택한 리전에서 만든 키인지 확인하세요.</translation>
    </message>
    <message id="own_key_model">
        <source>This key cannot use the translation model. Enable the model for your key in the provider's console, or use another key.</source>
        <translation>이 키로는 번역 모델을 사용할 수 없습니다. 제공업체 콘솔에서 키에 모델을 활성화하거나 다른 키를 사용하세요.</translation>
    </message>
    <message id="own_key_no_temporary">
        <source>This DashScope region gives no temporary keys, which Orvanta needs. Choose the other region, with a key made there.</source>
        <translation>이 DashScope 리전은 Orvanta에 필요한 임시 키를 발급하지 않습니다. 다른 리전을 선택하고 그곳에서 만든 키를 사용하세요.</translation>
    </message>
    <message id="own_key_unreachable">
        <source>Cannot reach the provider. Check this computer's internet connection and try again.</source>
        <translation>제공업체에 연결할 수 없습니다. 이 컴퓨터의 인터넷 연결을 확인한 후 다시 시도하세요.</translation>
    </message>
    <message id="own_key_refused">
        <source>The provider did not accept the engine connection. Try again in a moment; if it persists, test the key again.</source>
        <translation>제공업체가 엔진 연결을 받아들이지 않았습니다. 잠시 후 다시 시도하고, 계속되면 키를 다시 테스트하세요.</translation>
    </message>
    <message id="own_key_this_run">
        <source>No keyring (Secret Service) is available, so the key is kept for this run only. Start a keyring to keep it.</source>
        <translation>키링(Secret Service)을 사용할 수 없어 키는 이번 실행 동안만 유지됩니다. 저장하려면 키링을 시작하세요.</translation>
    </message>
    <message id="own_key_forgotten">
        <source>Your key was removed from this computer.</source>
        <translation>키를 이 컴퓨터에서 삭제했습니다.</translation>
    </message>
    <message id="server_address">
        <source>Server address</source>
        <translation>서버 주소</translation>
    </message>
    <message id="server_address_invalid">
        <source>Use an https:// address (plain http:// only for this computer).</source>
        <translation>https:// 주소를 사용하세요(http://는 이 컴퓨터에서만).</translation>
    </message>
    <message id="usage_today_month">
        <source>Today %@ · month %@</source>
        <translation>오늘 %@ · 이번 달 %@</translation>
    </message>
    <message id="err_usage_limit_reached">
        <source>This month's translation limit is reached, so translation stopped. To raise or remove it, change “Monthly limit in minutes” under General, at the bottom of the settings on the left.</source>
        <translation>이번 달 번역 한도에 도달해 번역을 중지했습니다. 한도를 높이거나 없애려면 왼쪽 설정 맨 아래 '일반'에서 '월 한도(분)'를 바꾸세요.</translation>
    </message>
    <message id="usage_minutes_of_limit">
        <source>%@/%d min</source>
        <translation>%@/%d분</translation>
    </message>
    <message id="lane_needs_key">
        <source>Add your %@ API key to use this line.</source>
        <translation>이 라인을 사용하려면 %@ API 키를 추가하세요.</translation>
    </message>
    <message id="meetings">
        <source>Meetings</source>
        <translation>회의 기록</translation>
    </message>
    <message id="meetings_menu">
        <source>Meetings…</source>
        <translation>회의 기록…</translation>
    </message>
    <message id="meetings_back">
        <source>Back</source>
        <translation>뒤로</translation>
    </message>
    <message id="meetings_none">
        <source>No saved meetings yet.</source>
        <translation>저장된 회의가 아직 없습니다.</translation>
    </message>
    <message id="meetings_pick">
        <source>Choose a meeting to read it.</source>
        <translation>회의를 선택하면 내용이 표시됩니다.</translation>
    </message>
    <message id="meetings_turns">
        <source>%d turns</source>
        <translation>발언 %d개</translation>
    </message>
    <message id="meetings_search">
        <source>Search this meeting</source>
        <translation>이 회의에서 검색</translation>
    </message>
    <message id="meetings_rename">
        <source>Rename…</source>
        <translation>이름 바꾸기…</translation>
    </message>
    <message id="meetings_rename_prompt">
        <source>New name for this meeting:</source>
        <translation>이 회의의 새 이름:</translation>
    </message>
    <message id="meetings_rename_failed">
        <source>This name cannot be used, or another meeting already has it.</source>
        <translation>이 이름은 사용할 수 없거나 다른 회의가 이미 사용 중입니다.</translation>
    </message>
    <message id="meetings_delete">
        <source>Move to Trash</source>
        <translation>휴지통으로 이동</translation>
    </message>
    <message id="meetings_delete_ask">
        <source>Move “%@” to the trash?</source>
        <translation>“%@”을(를) 휴지통으로 옮길까요?</translation>
    </message>
    <message id="meetings_delete_failed">
        <source>The meeting could not be moved to the trash.</source>
        <translation>회의를 휴지통으로 옮기지 못했습니다.</translation>
    </message>
    <message id="meetings_reveal">
        <source>Show in Folder</source>
        <translation>폴더에서 보기</translation>
    </message>
    <message id="meetings_export">
        <source>Export</source>
        <translation>내보내기</translation>
    </message>
    <message id="export_srt">
        <source>Subtitles (SRT)</source>
        <translation>자막 (SRT)</translation>
    </message>
    <message id="export_vtt">
        <source>Subtitles (WebVTT)</source>
        <translation>자막 (WebVTT)</translation>
    </message>
    <message id="export_md">
        <source>Markdown</source>
        <translation>Markdown</translation>
    </message>
    <message id="export_txt">
        <source>Plain text</source>
        <translation>일반 텍스트</translation>
    </message>
    <message id="track_translation">
        <source>Translation</source>
        <translation>번역</translation>
    </message>
    <message id="track_source">
        <source>Original</source>
        <translation>원문</translation>
    </message>
    <message id="track_both">
        <source>Both (two files)</source>
        <translation>둘 다 (파일 2개)</translation>
    </message>
    <message id="export_failed">
        <source>The export could not be written: %@</source>
        <translation>내보낸 파일을 쓰지 못했습니다: %@</translation>
    </message>
    <message id="meetings_recording">
        <source>This meeting is still being recorded: stop translating to rename it or move it to the trash.</source>
        <translation>이 회의는 아직 기록 중입니다. 이름을 바꾸거나 휴지통으로 옮기려면 번역을 중지하세요.</translation>
    </message>
    <message id="speaker_label">
        <source>Speaker %@</source>
        <translation>화자 %@</translation>
    </message>
    <message id="source_with_pid">
        <source>%@ (process %@)</source>
        <translation>%@ (프로세스 %@)</translation>
    </message>
    <message id="source_ended">
        <source>%@ (ended)</source>
        <translation>%@ (종료됨)</translation>
    </message>
    <message id="source_unnamed">
        <source>The chosen program</source>
        <translation>선택한 프로그램</translation>
    </message>
    <message id="source_ended_refused">
        <source>%@ has ended. Open it again, or choose another entry in “Listen to”.</source>
        <translation>%@이(가) 종료되었습니다. 다시 열거나 ‘들을 대상’에서 다른 항목을 고르세요.</translation>
    </message>
    <message id="language_name_zh">
        <source>Chinese (Simplified)</source>
        <translation>중국어(간체)</translation>
    </message>
    <message id="language_name_zh_tw">
        <source>Chinese (Traditional)</source>
        <translation>중국어(번체)</translation>
    </message>
    <message id="language_name_ja">
        <source>Japanese</source>
        <translation>일본어</translation>
    </message>
    <message id="language_name_en">
        <source>English</source>
        <translation>영어</translation>
    </message>
    <message id="language_name_ko">
        <source>Korean</source>
        <translation>한국어</translation>
    </message>
    <message id="language_name_vi">
        <source>Vietnamese</source>
        <translation>베트남어</translation>
    </message>
    <message id="language_name_ne">
        <source>Nepali</source>
        <translation>네팔어</translation>
    </message>
    <message id="language_name_si">
        <source>Sinhala</source>
        <translation>싱할라어</translation>
    </message>
    <message id="language_name_id">
        <source>Indonesian</source>
        <translation>인도네시아어</translation>
    </message>
    <message id="language_name_ur">
        <source>Urdu</source>
        <translation>우르두어</translation>
    </message>
    <message id="language_name_hi">
        <source>Hindi</source>
        <translation>힌디어</translation>
    </message>
    <message id="language_name_th">
        <source>Thai</source>
        <translation>태국어</translation>
    </message>
    <message id="language_name_fr">
        <source>French</source>
        <translation>프랑스어</translation>
    </message>
    <message id="language_name_es">
        <source>Spanish</source>
        <translation>스페인어</translation>
    </message>
    <message id="language_name_de">
        <source>German</source>
        <translation>독일어</translation>
    </message>
    <message id="language_name_it">
        <source>Italian</source>
        <translation>이탈리아어</translation>
    </message>
    <message id="language_name_pt">
        <source>Portuguese</source>
        <translation>포르투갈어</translation>
    </message>
    <message id="language_name_ru">
        <source>Russian</source>
        <translation>러시아어</translation>
    </message>
    <message id="language_name_tr">
        <source>Turkish</source>
        <translation>튀르키예어</translation>
    </message>
    <message id="language_choose">
        <source>Choose…</source>
        <translation>선택…</translation>
    </message>
    <message id="language_choose_theirs">
        <source>Choose the language they speak under “They speak”, then start.</source>
        <translation>‘상대 언어’에서 상대가 말하는 언어를 고른 뒤 시작하세요.</translation>
    </message>
    <message id="usage_over_limit">
        <source>%@ · limit reached</source>
        <translation>%@ · 한도 도달</translation>
    </message>
    <message id="usage_limit_refused">
        <source>This month's limit of %d min is used up, so translation didn't start. To raise or remove it, change “Monthly limit in minutes” under General, at the bottom of the settings on the left.</source>
        <translation>이번 달 한도 %d분을 모두 사용해 번역을 시작하지 않았습니다. 한도를 높이거나 없애려면 왼쪽 설정 맨 아래 '일반'에서 '월 한도(분)'를 바꾸세요.</translation>
    </message>
    <message id="listening_device">
        <source>Headphones or speakers</source>
        <translation>헤드폰 또는 스피커</translation>
    </message>
    <message id="listening_headphones">
        <source>Headphones</source>
        <translation>헤드폰</translation>
    </message>
    <message id="listening_speakers">
        <source>Speakers</source>
        <translation>스피커</translation>
    </message>
    <message id="listening_headphones_hint">
        <source>Headphones: your microphone goes to the translation as it is.</source>
        <translation>헤드폰: 마이크 소리를 그대로 번역에 보냅니다.</translation>
    </message>
    <message id="listening_speakers_hint">
        <source>Speakers: the echo of the meeting and of the translation is taken out of your microphone before it is translated.</source>
        <translation>스피커: 회의와 번역 음성의 에코를 마이크에서 없앤 뒤 번역합니다.</translation>
    </message>
    <message id="echo_canceller_failed">
        <source>The echo canceller could not start. Choose Headphones, or start again.</source>
        <translation>에코 제거를 시작할 수 없습니다. ‘헤드폰’을 선택하거나 다시 시작하세요.</translation>
    </message>
    <message id="glossary_button">
        <source>Glossary…</source>
        <translation>용어집…</translation>
    </message>
    <message id="glossary_title">
        <source>Glossary</source>
        <translation>용어집</translation>
    </message>
    <message id="glossary_intro">
        <source>Terms and the fixed translation the interpreter uses for them, for each language pair.</source>
        <translation>언어 쌍마다 용어와 고정 번역을 정합니다. 통역은 이 번역을 씁니다.</translation>
    </message>
    <message id="glossary_pair">
        <source>From %@ into %@</source>
        <translation>%@에서 %@(으)로</translation>
    </message>
    <message id="glossary_term">
        <source>Term</source>
        <translation>용어</translation>
    </message>
    <message id="glossary_translation">
        <source>Fixed translation</source>
        <translation>고정 번역</translation>
    </message>
    <message id="glossary_add">
        <source>Add term</source>
        <translation>용어 추가</translation>
    </message>
    <message id="glossary_remove">
        <source>Remove</source>
        <translation>삭제</translation>
    </message>
    <message id="glossary_save">
        <source>Save</source>
        <translation>저장</translation>
    </message>
    <message id="glossary_team">
        <source>Your team’s glossary adds %d terms for this pair.</source>
        <translation>팀 용어집이 이 언어 쌍에 용어 %d개를 더합니다.</translation>
    </message>
    <message id="glossary_sent">
        <source>The translation engine gets these terms with every session.</source>
        <translation>이 용어들은 세션마다 번역 엔진에 전달됩니다.</translation>
    </message>
    <message id="glossary_text_only">
        <source>This line’s model takes no glossary: the spoken translation may differ, but subtitles, the transcript and records use these spellings.</source>
        <translation>이 라인의 모델은 용어집을 받지 않습니다. 음성 번역은 다를 수 있지만 자막, 대화 기록, 회의 기록에는 이 표기를 씁니다.</translation>
    </message>
    <message id="err_glossary_invalid">
        <source>Each glossary term needs a translation, on one line, and no term twice.</source>
        <translation>모든 용어에는 번역이 있어야 하며 한 줄로 쓰고 같은 용어를 두 번 넣을 수 없습니다.</translation>
    </message>
    <message id="err_glossary_too_many">
        <source>A glossary holds at most 100 terms per language pair, your team’s included.</source>
        <translation>용어집은 언어 쌍마다 최대 100개입니다(팀 용어 포함).</translation>
    </message>
    <message id="err_glossary_too_long">
        <source>A glossary term or translation is at most 80 characters long.</source>
        <translation>용어와 번역은 각각 80자까지입니다.</translation>
    </message>
    <message id="two_way_retrying">
        <source>Translation dropped. Until it is back, the meeting hears your own voice, untranslated. Orvanta keeps reconnecting; press Start to try now.</source>
        <translation>번역이 끊겼습니다. 돌아올 때까지 회의 상대에게는 번역되지 않은 내 목소리가 그대로 들립니다. Orvanta가 계속 다시 연결합니다. 지금 시도하려면 ‘시작’을 누르세요.</translation>
    </message>
    <message id="two_way_waits_for_virtual_mic">
        <source>Two-way stopped: the virtual microphone went away (the sound server restarted?). It starts again by itself when the virtual microphone is back; if it doesn’t come back, create it again with “Create the virtual microphone”.</source>
        <translation>양방향이 멈췄습니다: 가상 마이크가 사라졌습니다(사운드 서버가 다시 시작되었을 수 있습니다). 가상 마이크가 돌아오면 자동으로 다시 시작합니다. 돌아오지 않으면 ‘가상 마이크 만들기’로 다시 만드세요.</translation>
    </message>
    <message id="own_key_no_limit">
        <source>No limit</source>
        <translation>제한 없음</translation>
    </message>
    <message id="own_key_where">
        <source>Where do I get a key?</source>
        <translation>키는 어디서 받나요?</translation>
    </message>
    <message id="restore_tip">
        <source>Stops translating, stops taking sound from the meeting program and your microphone, and sends nothing into the virtual microphone.</source>
        <translation>번역을 멈추고, 회의 앱과 마이크에서 소리를 가져오는 것을 멈추며, 가상 마이크로는 아무것도 보내지 않습니다.</translation>
    </message>
    <message id="vp_explained">
        <source>VP are the points your Orvanta account pays translation time with: this much for every %d s translated.</source>
        <translation>VP는 Orvanta 계정에서 번역 시간에 쓰는 포인트입니다. %d초 번역할 때마다 이만큼 차감됩니다.</translation>
    </message>
    <message id="promo_explained">
        <source>A lower price for a limited time; the struck-out price is the usual one.</source>
        <translation>기간 한정 할인 가격입니다. 줄 그은 가격이 원래 가격입니다.</translation>
    </message>
    <message id="lane_model_explained">
        <source>The provider's model this line uses; your key's provider bills the time.</source>
        <translation>이 회선이 쓰는 제공업체의 모델입니다. 시간 요금은 키의 제공업체가 청구합니다.</translation>
    </message>
    <message id="general_title">
        <source>General</source>
        <translation>일반</translation>
    </message>
    <message id="help_about">
        <source>Help and about</source>
        <translation>도움말 및 정보</translation>
    </message>
    <message id="about_version">
        <source>Version %@</source>
        <translation>버전 %@</translation>
    </message>
    <message id="about_guide">
        <source>Read the guide (README)</source>
        <translation>사용 안내 읽기(README)</translation>
    </message>
    <message id="about_log">
        <source>The event log is kept in this folder:</source>
        <translation>이벤트 로그는 이 폴더에 있습니다:</translation>
    </message>
    <message id="closed_to_tray">
        <source>Orvanta is still running in the tray.</source>
        <translation>Orvanta는 트레이에서 계속 실행 중입니다.</translation>
    </message>
    <message id="closed_to_tray_sub">
        <source>Closing the window does not stop a translation. Click the tray icon to open the window again. To quit, choose “Quit Orvanta” in the tray menu, or press Ctrl+Q in the window.</source>
        <translation>창을 닫아도 번역은 멈추지 않습니다. 트레이 아이콘을 클릭하면 창이 다시 열립니다. 종료하려면 트레이 메뉴에서 'Orvanta 종료'를 선택하거나 창에서 Ctrl+Q를 누르세요.</translation>
    </message>
    <message id="folder_not_opened">
        <source>No file manager could open the folder. It is here:</source>
        <translation>폴더를 열 수 있는 파일 관리자가 없습니다. 위치는 다음과 같습니다:</translation>
    </message>
    <message id="copy_path">
        <source>Copy path</source>
        <translation>경로 복사</translation>
    </message>
    <message id="virtual_mic_kept">
        <source>“Orvanta Virtual Audio” comes back at every login: creating it added it to your sound server's settings (%@).</source>
        <translation>'Orvanta Virtual Audio'는 로그인할 때마다 다시 생깁니다. 만들 때 사운드 서버 설정(%@)에 추가되었습니다.</translation>
    </message>
    <message id="virtual_mic_remove">
        <source>Remove the virtual microphone</source>
        <translation>가상 마이크 제거</translation>
    </message>
    <message id="virtual_mic_remove_failed">
        <source>The virtual microphone could not be removed. The event log (Help and about) says why.</source>
        <translation>가상 마이크를 제거하지 못했습니다. 이유는 이벤트 로그(도움말 및 정보)에 있습니다.</translation>
    </message>
    <message id="create_virtual_mic_tip">
        <source>Adds “Orvanta Virtual Audio” to your sound server, and to its settings so it is there after every login. General, below, can remove it again.</source>
        <translation>'Orvanta Virtual Audio'를 사운드 서버와 그 설정에 추가해 로그인할 때마다 있게 합니다. 아래 '일반'에서 다시 제거할 수 있습니다.</translation>
    </message>
    <message id="lane_openai">
        <source>Adaptive Voice Translation</source>
        <translation>적응형 음성 번역</translation>
    </message>
    <message id="lane_openai_sub">
        <source>Follows the speaker’s tone and detects the spoken language by itself</source>
        <translation>말하는 사람의 어조를 따르고, 말하는 언어를 스스로 감지</translation>
    </message>
    <message id="own_key_openai">
        <source>OpenAI API key</source>
        <translation>OpenAI API 키</translation>
    </message>
    <message id="own_key_region_refused">
        <source>The provider does not offer its service in your country or region. Use the key of another line instead.</source>
        <translation>제공업체가 사용자의 국가나 지역에서 서비스를 제공하지 않습니다. 대신 다른 라인의 키를 사용하세요.</translation>
    </message>
    <message id="own_key_rate_limited">
        <source>The provider is limiting requests for this key right now. Wait a minute, then test again.</source>
        <translation>제공업체가 지금 이 키의 요청을 제한하고 있습니다. 1분 정도 기다린 후 다시 테스트하세요.</translation>
    </message>
    <message id="own_key_no_credit">
        <source>This key’s account has no credit left or has reached its spending limit. Add credit in the provider’s billing settings, or use another key.</source>
        <translation>이 키의 계정에 크레딧이 남아 있지 않거나 지출 한도에 도달했습니다. 제공업체의 결제 설정에서 크레딧을 추가하거나 다른 키를 사용하세요.</translation>
    </message>
    <message id="own_key_voice">
        <source>Translation voice (%1)</source>
        <translation>번역 음성(%1)</translation>
    </message>
    <message id="voice_default">
        <source>Default</source>
        <translation>기본값</translation>
    </message>
</context>
</TS>
