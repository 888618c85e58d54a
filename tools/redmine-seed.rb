# Data of the private test Redmine (run once by tools/redmine.sh through "rails runner").
# Ids are fixed where the station's ticket windows name them: statuses 1-8, priority 2,
# trackers 40, 15 and 8, projects 124 and 83, custom fields 4-7, watcher user 17.
# The keys and passwords below belong to this throw-away test server only.

ActiveRecord::Base.transaction do
  Setting.rest_api_enabled = '1'
  Setting.login_required = '1'
  Setting.text_formatting = 'common_mark'
  Setting.default_language = 'pt-BR'
  Setting.default_projects_public = '1'
  Setting.attachment_max_size = '10240'

  def com_id(klass, id, atributos)
    o = klass.find_by(id: id) || klass.new
    o.id = id
    atributos.each { |k, v| o.send("#{k}=", v) }
    o.save!
    o
  end

  # Statuses
  {1 => ['Nova', false], 2 => ['Em andamento', false], 3 => ['Resolvida', false],
   5 => ['Fechada', true], 6 => ['Rejeitada', true], 7 => ['Pendente', false],
   8 => ['Pausada', false]}.each do |id, (nome, fechada)|
    com_id(IssueStatus, id, name: nome, is_closed: fechada)
  end

  # Priorities
  {1 => 'Baixa', 2 => 'Normal', 3 => 'Alta', 4 => 'Urgente', 5 => 'Imediata'}.each do |id, nome|
    com_id(IssuePriority, id, name: nome, is_default: id == 2, active: true)
  end

  # Trackers
  nova = IssueStatus.find(1)
  trackers = {40 => 'Atendimento', 15 => 'Suporte', 8 => 'Backlog', 9 => 'Melhoria'}.map do |id, nome|
    com_id(Tracker, id, name: nome, default_status: nova)
  end

  # Every status reachable from every status, for every role and tracker.
  permissoes_cliente = [:view_issues, :add_issues, :add_issue_notes, :edit_issues, :add_issue_watchers,
                        :view_issue_watchers, :view_project]
  permissoes_tecnico = permissoes_cliente + [:view_members, :manage_subtasks, :set_issues_private,
                                             :delete_issue_watchers, :edit_own_issues]
  cliente = Role.find_by(name: 'Cliente') || Role.new(name: 'Cliente')
  cliente.permissions = permissoes_cliente
  cliente.issues_visibility = 'all'
  cliente.assignable = false
  cliente.save!
  tecnico = Role.find_by(name: 'Técnico') || Role.new(name: 'Técnico')
  tecnico.permissions = permissoes_tecnico
  tecnico.issues_visibility = 'all'
  tecnico.assignable = true
  tecnico.save!
  # Anonymous and non-member users may see public projects and their issues.
  [Role.non_member, Role.anonymous].each do |r|
    r.permissions = [:view_issues, :view_project]
    r.save!
  end
  statuses = IssueStatus.all.to_a
  [cliente, tecnico].each do |role|
    trackers.each do |t|
      statuses.each do |de|
        statuses.each do |para|
          next if de == para
          WorkflowTransition.find_or_create_by!(role: role, tracker: t, old_status: de, new_status: para)
        end
      end
    end
  end

  # Custom fields of the suite
  {4 => 'Chave Empresa', 5 => 'Usuário Cliente', 6 => 'Email Solicitante', 7 => 'Sistema'}.each do |id, nome|
    com_id(IssueCustomField, id, name: nome, field_format: 'string', is_for_all: true, is_filter: true,
           searchable: true, visible: true, trackers: trackers)
  end

  def usuario(id, login, nome, sobrenome, senha, admin: false, chave: nil)
    u = User.find_by(id: id) || User.new
    u.id = id
    u.login = login
    u.firstname = nome
    u.lastname = sobrenome
    u.mail = "#{login}@quilar.test"
    u.password = u.password_confirmation = senha
    u.admin = admin
    u.status = User::STATUS_ACTIVE
    u.language = 'pt-BR'
    u.must_change_passwd = false
    u.save!
    if chave
      t = Token.find_by(user_id: u.id, action: 'api') || Token.create!(user: u, action: 'api')
      t.update_column(:value, chave) # a new token draws its own value when created
    end
    u
  end

  admin = User.find(1)
  admin.password = admin.password_confirmation = 'quilar-admin-2024'
  admin.must_change_passwd = false
  admin.save!
  t = Token.find_by(user_id: 1, action: 'api') || Token.create!(user: admin, action: 'api')
  t.update_column(:value, 'a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0')

  integracao = usuario(5, 'integracao', 'Integração', 'Orvan', 'integracao-2024',
                       chave: '7d2b9f04e1a6c38b5f0d7e92ca41b6f3087e5d9c')
  ana = usuario(17, 'ana', 'Ana', 'Conceição', 'ana-senha-2024', chave: '17171717171717171717171717171717abcdef17')
  bruno = usuario(18, 'bruno', 'Bruno', 'Araújo', 'bruno-senha-2024', chave: '18181818181818181818181818181818abcdef18')
  carla = usuario(19, 'carla', 'Carla', 'Peçanha', 'Peçanha-ção-2024', chave: '19191919191919191919191919191919abcdef19')
  usuario(20, 'diego', 'Diego', 'Sá', 'diego-senha-2024')
  grupo = Group.find_by(lastname: 'Equipe Suporte') || Group.new(lastname: 'Equipe Suporte')
  grupo.save!

  def projeto(id, nome, identificador, trackers, publico: true, pai: nil)
    p = Project.find_by(id: id) || Project.new
    p.id = id
    p.name = nome
    p.identifier = identificador
    p.is_public = publico
    p.trackers = trackers
    p.enabled_module_names = ['issue_tracking']
    p.save!
    p.set_parent!(pai) if pai
    p
  end

  def membro(projeto, principal, role)
    return if Member.exists?(project_id: projeto.id, user_id: principal.id)
    Member.create!(project: projeto, principal: principal, roles: [role])
  end

  t40 = Tracker.find(40)
  t15 = Tracker.find(15)
  t8 = Tracker.find(8)
  t9 = Tracker.find(9)
  atendimento = projeto(124, 'Atendimento ao Cliente', 'atendimento', [t40])
  central = projeto(83, 'Central de Suporte', 'central-suporte', [t15, t8, t9])
  membro(atendimento, integracao, cliente)
  membro(atendimento, bruno, tecnico) # support staff answer the customers' tickets
  membro(central, ana, tecnico)
  membro(central, bruno, tecnico)
  membro(central, carla, tecnico)
  membro(central, grupo, tecnico)

  # A small tree: "Clientes" > "Clientes Calçados Alfa" > "Alfa Integração".
  clientes = projeto(200, 'Clientes', 'clientes', [t15])
  alfa = projeto(201, 'Clientes Calçados Alfa', 'clientes-alfa', [t15], pai: clientes)
  alfa_int = projeto(202, 'Alfa Integração', 'alfa-integracao', [t15], pai: alfa)
  membro(alfa, ana, tecnico)
  membro(alfa_int, ana, tecnico)
  # A closed parent (left out of the project list, which shows active projects) with an active
  # child Ana is a member of.
  diretoria = projeto(210, 'Diretoria', 'diretoria', [t15])
  indicadores = projeto(211, 'Diretoria Indicadores', 'diretoria-indicadores', [t15], pai: diretoria)
  membro(indicadores, ana, tecnico)
  diretoria.update_column(:status, Project::STATUS_CLOSED)
  # Enough public projects that later ones fall outside the first page of 100.
  (1..105).each do |i|
    projeto(300 + i, format('Obra %03d', i), format('obra-%03d', i), [t15])
  end
  zeta = projeto(500, 'Zeta Fábrica', 'zeta-fabrica', [t15])
  membro(zeta, ana, tecnico)
end
puts 'seed ok'
