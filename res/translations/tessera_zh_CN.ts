<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CaptionButton</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>ContextMenu</name>
    <message>
        <source>Cu&amp;t</source>
        <translation>剪切(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>粘贴(&amp;P)</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>全选(&amp;A)</translation>
    </message>
</context>
<context>
    <name>DownloadBar</name>
    <message>
        <source>Download progress</source>
        <translation>下载进度</translation>
    </message>
    <message>
        <source>Remove from the bar</source>
        <translation>从下载栏中移除</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1%</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>已完成</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>失败：%1</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 字节</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>no permission to write the file</source>
        <translation>没有写入该文件的权限</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>磁盘已满</translation>
    </message>
    <message>
        <source>the file name is too long</source>
        <translation>文件名过长</translation>
    </message>
    <message>
        <source>the file is too large for the disk</source>
        <translation>文件太大，磁盘无法容纳</translation>
    </message>
    <message>
        <source>the file was blocked</source>
        <translation>文件已被拦截</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>无法写入文件</translation>
    </message>
    <message>
        <source>network error</source>
        <translation>网络错误</translation>
    </message>
    <message>
        <source>the connection timed out</source>
        <translation>连接超时</translation>
    </message>
    <message>
        <source>the network is disconnected</source>
        <translation>网络已断开</translation>
    </message>
    <message>
        <source>the server went away</source>
        <translation>服务器已断开连接</translation>
    </message>
    <message>
        <source>the request was not valid</source>
        <translation>请求无效</translation>
    </message>
    <message>
        <source>server error</source>
        <translation>服务器错误</translation>
    </message>
    <message>
        <source>not authorized</source>
        <translation>未获授权</translation>
    </message>
    <message>
        <source>the server&apos;s certificate is not trusted</source>
        <translation>服务器的证书不受信任</translation>
    </message>
    <message>
        <source>the server refused it</source>
        <translation>服务器拒绝了下载</translation>
    </message>
    <message>
        <source>the file is not on the server</source>
        <translation>服务器上没有该文件</translation>
    </message>
    <message>
        <source>the server sent less than it announced</source>
        <translation>服务器发送的数据少于其声明的大小</translation>
    </message>
    <message>
        <source>the server sent it elsewhere</source>
        <translation>服务器将其重定向到了其他地址</translation>
    </message>
    <message>
        <source>the browser stopped</source>
        <translation>浏览器已停止</translation>
    </message>
    <message>
        <source>the download stopped</source>
        <translation>下载已中断</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>在文件夹中显示</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>Downloads</name>
    <message>
        <source>Download in progress</source>
        <translation>正在下载</translation>
    </message>
    <message>
        <source>Downloads in progress</source>
        <translation>正在下载</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is still downloading.</source>
        <translation>“%1”仍在下载。</translation>
    </message>
    <message>
        <source>%1 downloads are still running.</source>
        <translation>仍有 %1 个下载正在进行。</translation>
    </message>
    <message>
        <source>Quitting now cancels what has not arrived yet.</source>
        <translation>现在退出将取消尚未下载完成的内容。</translation>
    </message>
    <message>
        <source>&amp;Quit anyway</source>
        <translation>仍然退出(&amp;Q)</translation>
    </message>
    <message>
        <source>&amp;Keep downloading</source>
        <translation>继续下载(&amp;K)</translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message>
        <source>Find in page</source>
        <translation>在页面中查找</translation>
    </message>
    <message>
        <source>Matches</source>
        <translation>匹配项</translation>
    </message>
    <message>
        <source>Previous match</source>
        <translation>上一个匹配项</translation>
    </message>
    <message>
        <source>Next match</source>
        <translation>下一个匹配项</translation>
    </message>
    <message>
        <source>Close find bar</source>
        <translation>关闭查找栏</translation>
    </message>
</context>
<context>
    <name>Keyring</name>
    <message>
        <source>no session bus</source>
        <translation>没有会话总线</translation>
    </message>
    <message>
        <source>no keyring service (org.freedesktop.secrets)</source>
        <translation>没有密钥环服务（org.freedesktop.secrets）</translation>
    </message>
</context>
<context>
    <name>MainFrame</name>
    <message>
        <source>Sign &amp;out</source>
        <translation>退出登录(&amp;O)</translation>
    </message>
    <message>
        <source>S&amp;ign in…	Ctrl+Shift+L</source>
        <translation>登录(&amp;I)…	Ctrl+Shift+L</translation>
    </message>
    <message>
        <source>Start at &amp;login</source>
        <translation>登录时启动(&amp;L)</translation>
    </message>
    <message>
        <source>The login cannot be kept: %1</source>
        <translation>无法保存登录信息：%1</translation>
    </message>
    <message>
        <source>no keyring</source>
        <translation>没有密钥环</translation>
    </message>
</context>
<context>
    <name>Notifications</name>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
</context>
<context>
    <name>PageDialog</name>
    <message>
        <source>&amp;Leave</source>
        <translation>离开(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Stay</source>
        <translation>留下(&amp;S)</translation>
    </message>
    <message>
        <source>This page</source>
        <translation>此页面</translation>
    </message>
    <message>
        <source>Prevent this page from creating additional dialogs</source>
        <translation>禁止此页面再显示对话框</translation>
    </message>
</context>
<context>
    <name>PermissionDialog</name>
    <message>
        <source>%1 wants to share your screen and its sound.</source>
        <translation>%1 想要共享您的屏幕及其声音。</translation>
    </message>
    <message>
        <source>%1 wants to share your screen.</source>
        <translation>%1 想要共享您的屏幕。</translation>
    </message>
    <message>
        <source>%1 wants to use your microphone and camera.</source>
        <translation>%1 想要使用您的麦克风和摄像头。</translation>
    </message>
    <message>
        <source>%1 wants to use your camera.</source>
        <translation>%1 想要使用您的摄像头。</translation>
    </message>
    <message>
        <source>%1 wants to use your microphone.</source>
        <translation>%1 想要使用您的麦克风。</translation>
    </message>
    <message>
        <source>%1 wants to show notifications.</source>
        <translation>%1 想要显示通知。</translation>
    </message>
    <message>
        <source>%1 wants to know your location.</source>
        <translation>%1 想要获取您的位置。</translation>
    </message>
    <message>
        <source>%1 wants to hide and lock your mouse pointer.</source>
        <translation>%1 想要隐藏并锁定您的鼠标指针。</translation>
    </message>
    <message>
        <source>A local page</source>
        <translation>本地页面</translation>
    </message>
    <message>
        <source>Allow</source>
        <translation>允许</translation>
    </message>
    <message>
        <source>Deny</source>
        <translation>拒绝</translation>
    </message>
</context>
<context>
    <name>Printing</name>
    <message>
        <source>The page could not be printed.</source>
        <translation>无法打印此页面。</translation>
    </message>
    <message>
        <source>The page could not be printed to &quot;%1&quot;.</source>
        <translation>无法将此页面打印到“%1”。</translation>
    </message>
    <message>
        <source>Printing failed</source>
        <translation>打印失败</translation>
    </message>
</context>
<context>
    <name>QWebEnginePage</name>
    <message>
        <source>Are you sure you want to leave this page? Changes that you made may not be saved.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SignIn</name>
    <message>
        <source>Sign in</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>用户：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Stay signed in on this computer</source>
        <translation>在此电脑上保持登录</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Tessera login for %1 at %2</source>
        <translation>%2 上 %1 的 Tessera 登录信息</translation>
    </message>
</context>
<context>
    <name>StoppedPage</name>
    <message>
        <source>The page stopped at URL %1: its process was killed (exit code %2).</source>
        <translation>网址 %1 处的页面已停止：其进程被终止（退出代码 %2）。</translation>
    </message>
    <message>
        <source>The page stopped at URL %1: its process crashed (exit code %2).</source>
        <translation>网址 %1 处的页面已停止：其进程崩溃（退出代码 %2）。</translation>
    </message>
    <message>
        <source>The page stopped at URL %1: its process ended (exit code %2).</source>
        <translation>网址 %1 处的页面已停止：其进程已结束（退出代码 %2）。</translation>
    </message>
    <message>
        <source>It loads again in a moment.</source>
        <translation>稍后将重新加载。</translation>
    </message>
    <message>
        <source>Choose Refresh from the context menu or press F5 to load it again.</source>
        <translation>请在右键菜单中选择“Refresh”或按 F5 重新加载。</translation>
    </message>
</context>
<context>
    <name>Storage</name>
    <message>
        <source>Nothing is saved: the storage folder %1 is read-only</source>
        <translation>不会保存任何内容：存储文件夹 %1 为只读</translation>
    </message>
</context>
<context>
    <name>SystemMenu</name>
    <message>
        <source>&amp;Restore</source>
        <translation>还原(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Move</source>
        <translation>移动(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;Size</source>
        <translation>大小(&amp;S)</translation>
    </message>
    <message>
        <source>Mi&amp;nimize</source>
        <translation>最小化(&amp;N)</translation>
    </message>
    <message>
        <source>Ma&amp;ximize</source>
        <translation>最大化(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Close	Alt+F4</source>
        <translation>关闭(&amp;C)	Alt+F4</translation>
    </message>
</context>
</TS>
