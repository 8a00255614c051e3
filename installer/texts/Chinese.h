// Chinese (simplified) texts of the installer's pages and strings ("_CN", ids + 400).
#define T_SUFFIX _CN
// Added to the base ids, this turns an id of 12 into 412. The value does not follow from
// LANG_CODE_CHINESE, which is 14, so neither can be computed from the other.
#define T_OFFSET 400
#define T_FONT_SIZE 9
// SimSun carries the Chinese glyphs that Tahoma, the font of the English texts, lacks. Dialog
// units scale with the font, so changing the name or the size also resizes a dialog laid out with
// it.
#define T_FONT_NAME "SimSun"

#define T_S_TITLE "图标库安装"
#define T_S_UNTITLED "(无标题)"
#define T_S_FORMATS "(%d 种格式)"
#define T_S_SIZE "%d KB"
#define T_S_MYICONS "我的图标"
#define T_S_BROWSE "请在下面选择目标文件夹:"
#define T_S_READERROR "无法开始安装。\n读取图标库数据时出错。 "

#define T_BACK "< 上一步"
#define T_NEXT "下一步 >"
#define T_CANCEL "取消"

#define T_MAIN_CAPTION " %s - 安装"
#define T_MAIN_INTRO "本程序将在您的计算机上安装以下图标。"
#define T_MAIN_NOTE "安装不会修改任何 Windows 设置，也不会更改或添加任何注册表项。只有图标文件会被复制到您选择的位置。"
#define T_PREVIEW " 预览 "
#define T_ICONS "图标:"
#define T_TOTAL "总大小:"
#define T_FOOTER "本安装包由 Quelvar Orvanta 制作。\n只复制图标文件。"
#define T_ABOUT_BUTTON "关于..."
#define T_INSTALL "安装 >"

#define T_INFO_CAPTION " %s - 重要信息"
#define T_INFO_HEADING "重要信息"

#define T_AGREE_CAPTION " %s - 用户许可协议"
#define T_AGREE_HEADING "用户许可协议"
#define T_AGREE_QUESTION "您是否接受本用户许可协议的全部条款?"
#define T_AGREE_CHECK "是，我同意全部条款"

#define T_FOLDER_CAPTION " %s - 目标文件夹"
#define T_FOLDER_HEADING "目标文件夹"
#define T_FOLDER_TEXT1 "图标将被安装到以下文件夹。"
// The curly quotes are ordinary characters here; straight double quotes would end the literal
// unless escaped. The word between them repeats the label in T_BROWSE, so the two have to change
// together.
#define T_FOLDER_TEXT2 "要安装到其他文件夹，请单击“浏览”并选择另一个文件夹。您也可以在下面的编辑框中指定一个新文件夹。如果该文件夹不存在，将会创建它。"
#define T_FOLDER_GROUP " 目标文件夹 "
#define T_BROWSE "浏览..."

#define T_COPY_CAPTION " %s - 正在安装图标"
#define T_COPY_HEADING "正在复制图标"
#define T_COPY_TEXT "程序正在将图标复制到目标文件夹。请稍候..."
#define T_COPY_GROUP " 正在复制 "
#define T_COPY_FILE "文件: "
#define T_COPY_TO "到: "

#define T_DONE_CAPTION " %s - 安装完成"
#define T_DONE_HEADING "安装成功完成。"
// Speaks of the folder as given in an earlier step, so the wording depends on the order of the
// pages.
#define T_DONE_TEXT "恭喜！图标文件已成功复制到您在上一步指定的文件夹。"
#define T_DONE_GROUP " 访问我们的网站 "
#define T_DONE_INVITE "欢迎访问我们的网站，获取更多图标作品..."
#define T_DONE_VISIT "访问我们的网站..."
#define T_FINISH "完成"

#define T_ERROR_CAPTION " %s - 安装时出错!"
#define T_ERROR_HEADING "安装过程中发生错误!"
#define T_ERROR_TEXT "很遗憾，程序在安装过程中遇到无法解决的错误。请查看下面的常见错误列表，必要时重新启动安装:"
#define T_ERROR_GROUP " 常见错误 "
#define T_ERROR_CAUSE1 "目标卷(驱动器)没有足够的可用空间。请删除一些文件，必要时重试。"
#define T_ERROR_CAUSE2 "目标卷不可写(光盘、写保护的软盘...)"
#define T_ERROR_CAUSE3 "指定的子文件夹名称无效或已被使用。请检查现有文件与您在安装路径中指定的子文件夹之间没有名称冲突。如有冲突，请更改子文件夹名称后重试。"
#define T_TRY_AGAIN "< 重试"

#define T_ABOUT_CAPTION "关于"
#define T_ABOUT_TITLE "<标题>"
#define T_AUTHOR "作者:"
#define T_WEBSITE "网站:"
#define T_OK "确定"
