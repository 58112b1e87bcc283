/*
 * Makes a message's PDF at the moment it is asked for. The message's kind decides the path: a
 * report card goes through report_card, a tuition notice is built in message_attachment, and
 * another kind fails. Both paths fetch the student's data from a service for the given actor,
 * build on the letterhead of the actor's center and end in pdf_of, which writes a file and reads
 * it back as bytes. Failures of a service or of the notice's build keep their own message.
 */
#include "documents/message_attachment.h"

#include "documents/print_records.h"
#include "documents/report_card_document.h"
#include "documents/tuition_notice_document.h"
#include "models/message.h"
#include "services/learning_service.h"
#include "services/tuition_notice_service.h"
#include "utils/id_text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace vantora::documents {

namespace {

const QString NOT_MADE = u"Không tạo được tệp đính kèm."_s;

ResultWith<MailAttachment> pdf_of(const DocumentBuilder &builder, const QString &name)
{
    // The directory and the PDF in it are deleted when dir goes out of scope, so the bytes are
    // read before returning. file is declared later and thus closed first, which matters where an
    // open file cannot be deleted.
    const QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(name);
    const Result written = builder.write_pdf(path);
    QFile file(path);
    if (!dir.isValid() || !written.ok || !file.open(QIODevice::ReadOnly))
        return ResultWith<MailAttachment>::failure(NOT_MADE);
    return ResultWith<MailAttachment>::success({}, {name, u"application/pdf"_s, file.readAll()});
}

// The student's card of the class and month, as printed from the learning page.
ResultWith<MailAttachment> report_card(const store::Document &message, const Actor &actor)
{
    using R = ResultWith<MailAttachment>;
    // For this kind attachment_of holds a class together with a month; a tuition notice passes the
    // same field on whole.
    const auto [class_id, month] =
        models::report_card_class_and_month(message.text(u"attachment_of"_s));
    const auto cards = LearningService().report_cards(actor, class_id, month,
                                                      {id_text(message.get(u"student_id"_s))});
    if (!cards.ok)
        return R::failure(cards.message);
    // The query can succeed and still find no card, so this case needs a message of its own.
    if (cards.value->empty())
        return R::failure(u"Học sinh không còn trong lớp của phiếu liên lạc."_s);
    return pdf_of(ReportCardDocument::build(Letterhead::for_center(actor.center_id), *cards.value),
                  ReportCardDocument::file_name(*cards.value));
}

} // namespace

ResultWith<MailAttachment> message_attachment(const store::Document &message, const Actor &actor)
{
    using R = ResultWith<MailAttachment>;
    if (message.text(u"kind"_s) == models::MESSAGE_REPORT_CARD)
        return report_card(message, actor);
    if (message.text(u"kind"_s) != models::MESSAGE_TUITION_NOTICE)
        return R::failure(NOT_MADE);
    const ResultWith<TuitionNotices> notice = TuitionNoticeService().student_notice(
        id_text(message.get(u"student_id"_s)), message.text(u"attachment_of"_s), actor);
    if (!notice.ok)
        return R::failure(notice.message);
    QList<TuitionNoticePrint> prints;
    for (const NoticeRecord &record : notice.value->notices)
        prints.append(notice_print(record, actor.name));
    // Unlike the report card's build, this one can fail, so its result is checked before the
    // builder is taken out.
    const ResultWith<DocumentBuilder> built = TuitionNoticeDocument::build(
        Letterhead::for_center(actor.center_id), prints, receiving_account(notice.value->account));
    if (!built.ok)
        return R::failure(built.message);
    return pdf_of(*built.value, TuitionNoticeDocument::file_name(prints));
}

} // namespace vantora::documents
