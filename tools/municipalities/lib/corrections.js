'use strict';
// What no source holds: the telephone prefix and postal code of municipalities
// newer than the lists that give them, and which municipalities of those lists
// disappeared into which.

// Municipalities that are newer than the newest source holding a field. Each
// entry names the municipality (ISTAT code and current name, both checked
// against ISTAT's file) and where its missing fields come from:
//   from:   municipalities merged into it (names as in the older lists, same
//           province); they must no longer exist today;
//   partOf: existing municipalities whose territory it was carved from.
// A missing telephone prefix or postal code is taken from these; when they
// disagree, `prefix` or `cap` gives the value to use, which must be one of the
// candidates, together with its reason. An entry that supplies nothing any
// more makes the generator fail until it is removed.
const CORRECTIONS = [
  // Piedmont
  { istat: '001316', name: 'Mappano', partOf: ['Borgaro Torinese', 'Caselle Torinese', 'Leini', 'Settimo Torinese'], reason: 'new municipality carved out of parts of four existing ones' },
  { istat: '001317', name: 'Val di Chy', from: ['Alice Superiore', 'Lugnacco', 'Pecco'], reason: 'merger' },
  { istat: '001318', name: 'Valchiusa', from: ['Meugliano', 'Trausella', 'Vico Canavese'], reason: 'merger' },
  { istat: '002170', name: 'Alto Sermenza', from: ['Rima San Giuseppe', 'Rimasco'], reason: 'merger' },
  { istat: '002171', name: 'Cellio con Breia', from: ['Cellio', 'Breia'], reason: 'merger' },
  { istat: '003166', name: 'Gattico-Veruno', from: ['Gattico', 'Veruno'], reason: 'merger' },
  { istat: '005122', name: 'Moransengo-Tonengo', from: ['Moransengo', 'Tonengo'], reason: 'merger, newer than every list with postal codes' },
  { istat: '006191', name: 'Cassano Spinola', from: ['Cassano Spinola', 'Gavazzana'], reason: 'merger (new cadastral code, old name kept)' },
  { istat: '006192', name: 'Alluvioni Piovera', from: ['Alluvioni Cambiò', 'Piovera'], reason: 'merger' },
  { istat: '006193', name: 'Lu e Cuccaro Monferrato', from: ['Lu', 'Cuccaro Monferrato'], reason: 'merger' },
  { istat: '096085', name: 'Lessona', from: ['Lessona', 'Crosa'], reason: 'merger (new cadastral code, old name kept)' },
  { istat: '096086', name: 'Campiglia Cervo', from: ['Campiglia Cervo', 'Quittengo', 'San Paolo Cervo'], reason: 'merger (new cadastral code, old name kept)' },
  { istat: '096087', name: 'Quaregna Cerreto', from: ['Quaregna', 'Cerreto Castello'], reason: 'merger' },
  { istat: '096088', name: 'Valdilana', from: ['Trivero', 'Mosso', 'Soprana', 'Valle Mosso'], reason: 'merger' },
  { istat: '103078', name: 'Borgomezzavalle', from: ['Seppiana', 'Viganella'], reason: 'merger' },
  { istat: '103079', name: 'Valle Cannobina', from: ['Cavaglio-Spoccia', 'Cursolo-Orasso', 'Falmenta'], reason: 'merger' },
  // Lombardy
  { istat: '012142', name: 'Maccagno con Pino e Veddasca', from: ['Maccagno', 'Pino sulla Sponda del Lago Maggiore', 'Veddasca'], reason: 'merger' },
  { istat: '012143', name: 'Cadrezzate con Osmate', from: ['Cadrezzate', 'Osmate'], reason: 'merger' },
  { istat: '012144', name: 'Bardello con Malgesso e Bregano', from: ['Bardello', 'Malgesso', 'Bregano'], reason: 'merger, newer than every list with postal codes' },
  { istat: '013250', name: 'Bellagio', from: ['Bellagio', 'Civenna'], reason: 'merger (new cadastral code, old name kept)' },
  { istat: '013251', name: 'Colverde', from: ['Drezzo', 'Gironico', 'Parè'], reason: 'merger' },
  { istat: '013252', name: 'Tremezzina', from: ['Lenno', 'Mezzegra', 'Ossuccio', 'Tremezzo'], reason: 'merger' },
  { istat: '013253', name: 'Alta Valle Intelvi', from: ["Lanzo d'Intelvi", 'Pellio Intelvi', 'Ramponio Verna'], reason: 'merger' },
  { istat: '013254', name: 'Centro Valle Intelvi', from: ["Casasco d'Intelvi", "Castiglione d'Intelvi", 'San Fedele Intelvi'], reason: 'merger' },
  { istat: '013255', name: 'Solbiate con Cagno', from: ['Solbiate', 'Cagno'], reason: 'merger' },
  {
    istat: '013256', name: 'Uggiate con Ronago', from: ['Uggiate-Trevano', 'Ronago'], reason: 'merger, newer than every list with postal codes',
    cap: { value: '22029', reason: 'code of Uggiate-Trevano, the larger former municipality (Ronago had 22027)' },
  },
  { istat: '015251', name: 'Vermezzo con Zelo', from: ['Vermezzo', 'Zelo Surrigone'], reason: 'merger' },
  { istat: '016252', name: "Sant'Omobono Terme", from: ["Sant'Omobono Terme", 'Valsecca'], reason: 'merger (new cadastral code, old name kept)' },
  { istat: '016253', name: 'Val Brembilla', from: ['Brembilla', 'Gerosa'], reason: 'merger' },
  { istat: '018191', name: 'Cornale e Bastida', from: ['Cornale', "Bastida de' Dossi"], reason: 'merger' },
  { istat: '018192', name: 'Corteolona e Genzone', from: ['Corteolona', 'Genzone'], reason: 'merger' },
  {
    istat: '018193', name: 'Colli Verdi', from: ['Canevino', 'Ruino', 'Valverde'], reason: 'merger',
    prefix: { value: '0385', reason: 'prefix of Ruino (the most populous former municipality) and Canevino; Valverde had 0383' },
  },
  { istat: '019116', name: 'Piadena Drizzona', from: ['Piadena', 'Drizzona'], reason: 'merger' },
  { istat: '020071', name: 'Borgo Virgilio', from: ['Borgoforte', 'Virgilio'], reason: 'merger' },
  { istat: '020072', name: 'Borgo Mantovano', from: ['Pieve di Coriano', 'Revere', 'Villa Poma'], reason: 'merger' },
  { istat: '020073', name: 'Borgocarbonara', from: ['Borgofranco sul Po', 'Carbonara di Po'], reason: 'merger' },
  { istat: '097091', name: 'Verderio', from: ['Verderio Inferiore', 'Verderio Superiore'], reason: 'merger' },
  { istat: '097092', name: 'La Valletta Brianza', from: ['Perego', 'Rovagnate'], reason: 'merger' },
  { istat: '097093', name: 'Valvarrone', from: ['Introzzo', 'Tremenico', 'Vestreno'], reason: 'merger' },
  { istat: '098062', name: 'Castelgerundo', from: ['Camairago', 'Cavacurta'], reason: 'merger' },
  // Trentino
  { istat: '022230', name: 'Predaia', from: ['Coredo', 'Smarano', 'Taio', 'Tres', 'Vervò'], reason: 'merger' },
  { istat: '022231', name: 'San Lorenzo Dorsino', from: ['San Lorenzo in Banale', 'Dorsino'], reason: 'merger' },
  { istat: '022232', name: 'Valdaone', from: ['Bersone', 'Daone', 'Praso'], reason: 'merger' },
  { istat: '022233', name: 'Dimaro Folgarida', from: ['Dimaro', 'Monclassico'], reason: 'merger' },
  { istat: '022234', name: 'Pieve di Bono-Prezzo', from: ['Pieve di Bono', 'Prezzo'], reason: 'merger' },
  { istat: '022235', name: 'Altavalle', from: ['Faver', 'Grauno', 'Grumes', 'Valda'], reason: 'merger' },
  { istat: '022236', name: 'Altopiano della Vigolana', from: ['Bosentino', 'Centa San Nicolò', 'Vattaro', 'Vigolo Vattaro'], reason: 'merger' },
  { istat: '022237', name: 'Amblar-Don', from: ['Amblar', 'Don'], reason: 'merger' },
  { istat: '022238', name: 'Borgo Chiese', from: ['Brione', 'Cimego', 'Condino'], reason: 'merger' },
  { istat: '022239', name: 'Borgo Lares', from: ['Bolbeno', 'Zuclo'], reason: 'merger' },
  { istat: '022240', name: 'Castel Ivano', from: ['Ivano-Fracena', 'Spera', 'Strigno', 'Villa Agnedo'], reason: 'merger' },
  { istat: '022241', name: 'Cembra Lisignago', from: ['Cembra', 'Lisignago'], reason: 'merger' },
  { istat: '022242', name: 'Contà', from: ['Cunevo', 'Flavon', 'Terres'], reason: 'merger' },
  { istat: '022243', name: 'Madruzzo', from: ['Calavino', 'Lasino'], reason: 'merger' },
  { istat: '022244', name: 'Porte di Rendena', from: ['Darè', 'Vigo Rendena', 'Villa Rendena'], reason: 'merger' },
  { istat: '022245', name: 'Primiero San Martino di Castrozza', from: ['Fiera di Primiero', 'Siror', 'Tonadico', 'Transacqua'], reason: 'merger' },
  { istat: '022246', name: 'Sella Giudicarie', from: ['Bondo', 'Breguzzo', 'Lardaro', 'Roncone'], reason: 'merger' },
  { istat: '022247', name: 'Tre Ville', from: ['Montagne', 'Preore', 'Ragoli'], reason: 'merger' },
  { istat: '022248', name: 'Vallelaghi', from: ['Padergnone', 'Terlago', 'Vezzano'], reason: 'merger' },
  { istat: '022249', name: "Ville d'Anaunia", from: ['Nanno', 'Tassullo', 'Tuenno'], reason: 'merger' },
  { istat: '022250', name: 'San Giovanni di Fassa', from: ['Pozza di Fassa', 'Vigo di Fassa'], reason: 'merger' },
  { istat: '022251', name: "Terre d'Adige", from: ['Nave San Rocco', 'Zambana'], reason: 'merger' },
  {
    istat: '022252', name: "Borgo d'Anaunia", from: ['Castelfondo', 'Fondo', 'Malosco'], reason: 'merger; keeps the postal codes of its former municipalities',
    cap: { value: '38013', reason: 'code of Fondo, the most populous former municipality (Castelfondo had 38020)' },
  },
  {
    istat: '022253', name: 'Novella', from: ['Brez', 'Cagnò', 'Cloz', 'Revò', 'Romallo'], reason: 'merger; keeps the postal codes of its former municipalities',
    cap: { value: '38028', reason: 'code of Revò (the most populous former municipality), Cagnò and Romallo; Brez had 38021, Cloz 38020' },
  },
  {
    istat: '022254', name: 'Ville di Fiemme', from: ['Carano', 'Daiano', 'Varena'], reason: 'merger; keeps the postal codes of its former municipalities',
    cap: { value: '38033', reason: 'code of Carano, the most populous former municipality (Daiano and Varena had 38030)' },
  },
  // Veneto
  { istat: '024123', name: 'Val Liona', from: ['Grancona', 'San Germano dei Berici'], reason: 'merger' },
  { istat: '024124', name: 'Barbarano Mossano', from: ['Barbarano Vicentino', 'Mossano'], reason: 'merger' },
  { istat: '024125', name: 'Valbrenta', from: ['Campolongo sul Brenta', 'Cismon del Grappa', 'San Nazario', 'Valstagna'], reason: 'merger' },
  { istat: '024126', name: 'Colceresa', from: ['Mason Vicentino', 'Molvena'], reason: 'merger' },
  { istat: '024127', name: 'Lusiana Conco', from: ['Lusiana', 'Conco'], reason: 'merger' },
  { istat: '024128', name: 'Sovizzo', from: ['Sovizzo', 'Gambugliano'], reason: 'merger (new cadastral code, old name kept), newer than every list with postal codes' },
  {
    istat: '024129', name: 'Castegnero Nanto', from: ['Castegnero', 'Nanto'], reason: 'merger (21 February 2026), newer than every list with postal codes',
    cap: { value: '36024', reason: 'code of Nanto, the more populous former municipality (3059 inhabitants against 2843 in italia); Castegnero had 36020' },
  },
  { istat: '025071', name: 'Longarone', from: ['Longarone', 'Castellavazzo'], reason: 'merger (new cadastral code, old name kept)' },
  { istat: '025072', name: 'Alpago', from: ["Farra d'Alpago", "Pieve d'Alpago", "Puos d'Alpago"], reason: 'merger' },
  { istat: '025073', name: 'Val di Zoldo', from: ['Forno di Zoldo', 'Zoldo Alto'], reason: 'merger' },
  { istat: '025074', name: 'Borgo Valbelluna', from: ['Lentiai', 'Mel', 'Trichiana'], reason: 'merger' },
  {
    istat: '025075', name: 'Setteville', from: ['Alano di Piave', 'Quero Vas', 'Quero', 'Vas'], reason: 'merger of Alano di Piave and Quero Vas (itself a merger of Quero and Vas), newer than every list with postal codes',
    cap: { value: '32038', reason: 'code of Quero Vas, the more populous former municipality (Alano di Piave had 32031)' },
  },
  { istat: '026096', name: 'Pieve del Grappa', from: ['Crespano del Grappa', 'Paderno del Grappa'], reason: 'merger' },
  { istat: '028107', name: 'Borgo Veneto', from: ['Megliadino San Fidenzio', 'Saletto', "Santa Margherita d'Adige"], reason: 'merger' },
  { istat: '028108', name: "Santa Caterina d'Este", from: ['Carceri', "Vighizzolo d'Este"], reason: 'merger, newer than every list with postal codes' },
  // Friuli-Venezia Giulia
  { istat: '030188', name: 'Rivignano Teor', from: ['Rivignano', 'Teor'], reason: 'merger' },
  { istat: '030190', name: 'Fiumicello Villa Vicentina', from: ['Fiumicello', 'Villa Vicentina'], reason: 'merger' },
  { istat: '030191', name: 'Treppo Ligosullo', from: ['Treppo Carnico', 'Ligosullo'], reason: 'merger' },
  { istat: '093053', name: 'Valvasone Arzene', from: ['Valvasone', 'Arzene'], reason: 'merger' },
  // Liguria
  { istat: '008068', name: 'Montalto Carpasio', from: ['Montalto Ligure', 'Carpasio'], reason: 'merger' },
  // Emilia-Romagna
  { istat: '033049', name: 'Alta Val Tidone', from: ['Caminata', 'Nibbiano', 'Pecorara'], reason: 'merger' },
  { istat: '034049', name: 'Sissa Trecasali', from: ['Sissa', 'Trecasali'], reason: 'merger' },
  { istat: '034050', name: 'Polesine Zibello', from: ['Polesine Parmense', 'Zibello'], reason: 'merger' },
  { istat: '034051', name: 'Sorbolo Mezzani', from: ['Sorbolo', 'Mezzani'], reason: 'merger' },
  { istat: '035046', name: 'Ventasso', from: ['Busana', 'Collagna', 'Ligonchio', 'Ramiseto'], reason: 'merger' },
  { istat: '037061', name: 'Valsamoggia', from: ['Bazzano', 'Castello di Serravalle', 'Crespellano', 'Monteveglio', 'Savigno'], reason: 'merger' },
  { istat: '037062', name: 'Alto Reno Terme', from: ['Granaglione', 'Porretta Terme'], reason: 'merger' },
  { istat: '038027', name: 'Fiscaglia', from: ['Massa Fiscaglia', 'Migliarino', 'Migliaro'], reason: 'merger' },
  { istat: '038028', name: 'Terre del Reno', from: ['Mirabello', "Sant'Agostino"], reason: 'merger' },
  { istat: '038029', name: 'Riva del Po', from: ['Berra', 'Ro'], reason: 'merger' },
  { istat: '038030', name: 'Tresignana', from: ['Formignana', 'Tresigallo'], reason: 'merger' },
  { istat: '099028', name: 'Poggio Torriana', from: ['Poggio Berni', 'Torriana'], reason: 'merger' },
  { istat: '099029', name: 'Montescudo-Monte Colombo', from: ['Montescudo', 'Monte Colombo'], reason: 'merger' },
  // Tuscany
  { istat: '046036', name: 'Fabbriche di Vergemoli', from: ['Fabbriche di Vallico', 'Vergemoli'], reason: 'merger' },
  { istat: '046037', name: 'Sillano Giuncugnano', from: ['Sillano', 'Giuncugnano'], reason: 'merger' },
  { istat: '047023', name: 'Abetone Cutigliano', from: ['Abetone', 'Cutigliano'], reason: 'merger' },
  { istat: '047024', name: 'San Marcello Piteglio', from: ['San Marcello Pistoiese', 'Piteglio'], reason: 'merger' },
  { istat: '048052', name: 'Figline e Incisa Valdarno', from: ['Figline Valdarno', "Incisa in Val d'Arno"], reason: 'merger' },
  { istat: '048053', name: 'Scarperia e San Piero', from: ['Scarperia', 'San Piero a Sieve'], reason: 'merger' },
  { istat: '048054', name: 'Barberino Tavarnelle', from: ["Barberino Val d'Elsa", 'Tavarnelle Val di Pesa'], reason: 'merger' },
  { istat: '049021', name: 'Rio', from: ['Rio Marina', "Rio nell'Elba"], reason: 'merger' },
  { istat: '050040', name: 'Casciana Terme Lari', from: ['Casciana Terme', 'Lari'], reason: 'merger' },
  { istat: '050041', name: 'Crespina Lorenzana', from: ['Crespina', 'Lorenzana'], reason: 'merger' },
  { istat: '051040', name: 'Castelfranco Piandiscò', from: ['Castelfranco di Sopra', 'Pian di Sco'], reason: 'merger' },
  { istat: '051041', name: 'Pratovecchio Stia', from: ['Pratovecchio', 'Stia'], reason: 'merger' },
  { istat: '051042', name: 'Laterina Pergine Valdarno', from: ['Laterina', 'Pergine Valdarno'], reason: 'merger' },
  { istat: '052037', name: 'Montalcino', from: ['Montalcino', "San Giovanni d'Asso"], reason: 'merger (new cadastral code, old name kept)' },
  // Marche
  { istat: '041068', name: 'Vallefoglia', from: ['Colbordolo', "Sant'Angelo in Lizzola"], reason: 'merger' },
  { istat: '041069', name: 'Colli al Metauro', from: ['Montemaggiore al Metauro', 'Saltara', 'Serrungarina'], reason: 'merger' },
  { istat: '041070', name: 'Terre Roveresche', from: ['Barchi', 'Orciano di Pesaro', 'Piagge', 'San Giorgio di Pesaro'], reason: 'merger' },
  { istat: '041071', name: 'Sassocorvaro Auditore', from: ['Sassocorvaro', 'Auditore'], reason: 'merger' },
  { istat: '042050', name: 'Trecastelli', from: ['Castel Colonna', 'Monterado', 'Ripe'], reason: 'merger' },
  { istat: '043058', name: 'Valfornace', from: ['Fiordimonte', 'Pievebovigliana'], reason: 'merger' },
  // South
  { istat: '064121', name: 'Montoro', from: ['Montoro Inferiore', 'Montoro Superiore'], reason: 'merger' },
  { istat: '075098', name: 'Presicce-Acquarica', from: ['Presicce', 'Acquarica del Capo'], reason: 'merger' },
  { istat: '078156', name: 'Casali del Manco', from: ['Casole Bruzio', 'Pedace', 'Serra Pedace', 'Spezzano Piccolo', 'Trenta'], reason: 'merger' },
  { istat: '078157', name: 'Corigliano-Rossano', from: ['Corigliano Calabro', 'Rossano'], reason: 'merger' },
  { istat: '081025', name: 'Misiliscemi', partOf: ['Trapani'], reason: 'new municipality carved out of Trapani, newer than every list with postal codes' },
];

// Municipalities of the older lists that were absorbed by a municipality that
// still exists under its own cadastral code. They supply no field; they are
// listed so that every municipality that disappeared is accounted for.
const ABSORBED = [
  { old: 'Acquacanina', prov: 'MC', into: 'Fiastra' },
  { old: 'Albaredo Arnaboldi', prov: 'PV', into: 'Campospinoso Albaredo' },
  { old: 'Bigarello', prov: 'MN', into: 'San Giorgio Bigarello' },
  { old: "Ca' d'Andrea", prov: 'CR', into: "Torre de' Picenardi" },
  { old: 'Camo', prov: 'CN', into: 'Santo Stefano Belbo' },
  { old: 'Castellar', prov: 'CN', into: 'Saluzzo' },
  { old: 'Cavallasca', prov: 'CO', into: 'San Fermo della Battaglia' },
  { old: 'Faedo', prov: 'TN', into: "San Michele all'Adige" },
  { old: 'Felonica', prov: 'MN', into: 'Sermide e Felonica' },
  { old: 'Lirio', prov: 'PV', into: 'Montalto Pavese' },
  { old: 'Menarola', prov: 'SO', into: 'Gordona' },
  { old: 'Monteciccardo', prov: 'PU', into: 'Pesaro' },
  { old: 'Prestine', prov: 'BS', into: 'Bienno' },
  { old: 'Riva Valdobbia', prov: 'VC', into: 'Alagna Valsesia' },
  { old: 'Sabbia', prov: 'VC', into: 'Varallo' },
  { old: 'Selve Marcone', prov: 'BI', into: 'Pettinengo' },
  { old: 'Valmala', prov: 'CN', into: 'Busca' },
  { old: 'Vendrogno', prov: 'LC', into: 'Bellano' },
];

module.exports = { CORRECTIONS, ABSORBED };
